#include "KivRTTI/Reflection/Visitor.h"

namespace Kiv::RTTI {

Visitor::~Visitor() = default;

void Visitor::visitValue(void*, const ITypeInfo*, const PropertyAccessor*) {}

void Visitor::visitObject(void*, const ITypeInfo*, const PropertyAccessor*) {}

void Visitor::visitArray(void*, const ITypeInfo*, const PropertyAccessor*) {}

void Visitor::visitPointer(void*, const ITypeInfo*, const ITypeInfo*, const PropertyAccessor*) {}

} // namespace Kiv::RTTI
