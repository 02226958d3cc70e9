# Shader libraries built with the program:
#
#   kiv_add_metal_library(<target> OUTPUT <file> SOURCES <name.vert|name.frag>...)
#
# compiles each GLSL 450 source with glslc for Vulkan 1.3 (a .vert file is a
# vertex function, a .frag file a fragment function, named after the file
# without its extension) and packs the SPIR-V into one library container with
# mtlbpack, ready for newLibraryWithData. <target> builds <file>; make the
# users of the file depend on it.
find_program(KIV_GLSLC glslc REQUIRED)

function(kiv_add_metal_library target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCES" ${ARGN})
  if(NOT ARG_OUTPUT OR NOT ARG_SOURCES)
    message(FATAL_ERROR "kiv_add_metal_library(${target}): OUTPUT and SOURCES are needed")
  endif()
  set(work_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  file(MAKE_DIRECTORY ${work_dir})
  set(spirv_files)
  set(pack_args)
  foreach(source ${ARG_SOURCES})
    get_filename_component(source_path ${source} ABSOLUTE)
    get_filename_component(name ${source} NAME_WLE)
    get_filename_component(extension ${source} LAST_EXT)
    if(extension STREQUAL ".vert")
      set(stage vertex)
    elseif(extension STREQUAL ".frag")
      set(stage fragment)
    else()
      message(FATAL_ERROR "kiv_add_metal_library(${target}): ${source} is neither .vert nor .frag")
    endif()
    set(spirv ${work_dir}/${name}${extension}.spv)
    add_custom_command(OUTPUT ${spirv}
      COMMAND ${KIV_GLSLC} --target-env=vulkan1.3 -MD -MF ${spirv}.d -o ${spirv} ${source_path}
      DEPENDS ${source_path}
      DEPFILE ${spirv}.d
      COMMENT "Compiling shader ${name} (${stage})"
      VERBATIM)
    list(APPEND spirv_files ${spirv})
    list(APPEND pack_args ${name} ${stage} ${spirv})
  endforeach()
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND mtlbpack ${ARG_OUTPUT} ${pack_args}
    DEPENDS mtlbpack ${spirv_files}
    COMMENT "Packing shader library ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${ARG_OUTPUT})
endfunction()
