#pragma once
// The five kernel families the generated kernels instantiate.
#include "KivParticles/Kernels/ConstantKernels.h"
#include "KivParticles/Kernels/CurveKernels.h"
#include "KivParticles/Kernels/DrivenKernels.h"
#include "KivParticles/Kernels/FillKernels.h"
#include "KivParticles/Kernels/RandomKernels.h"
