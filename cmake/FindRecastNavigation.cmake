# Finds Recast (navigation mesh building) and Detour (navigation mesh queries).
# Prefers the project's own CMake package when one is installed; otherwise
# looks for the headers (in a "recastnavigation" folder) and the two libraries.
#
# Defines the global imported targets RecastNavigation::Detour and
# RecastNavigation::Recast, whose headers are included by their bare names
# ("DetourNavMesh.h", "Recast.h").

if(TARGET RecastNavigation::Detour AND TARGET RecastNavigation::Recast)
  set(RecastNavigation_FOUND TRUE)
  return()
endif()

find_package(recastnavigation CONFIG QUIET)
if(recastnavigation_FOUND AND TARGET RecastNavigation::Detour AND TARGET RecastNavigation::Recast)
  # Other folders of the build (test support) link them too.
  set_target_properties(RecastNavigation::Detour RecastNavigation::Recast PROPERTIES
    IMPORTED_GLOBAL TRUE)
  set(RecastNavigation_FOUND TRUE)
  return()
endif()

find_path(RecastNavigation_INCLUDE_DIR DetourNavMesh.h PATH_SUFFIXES recastnavigation)
find_library(RecastNavigation_Detour_LIBRARY NAMES Detour)
find_library(RecastNavigation_Recast_LIBRARY NAMES Recast)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RecastNavigation
  REQUIRED_VARS RecastNavigation_Detour_LIBRARY RecastNavigation_Recast_LIBRARY
                RecastNavigation_INCLUDE_DIR)

if(RecastNavigation_FOUND)
  foreach(component Detour Recast)
    add_library(RecastNavigation::${component} UNKNOWN IMPORTED GLOBAL)
    set_target_properties(RecastNavigation::${component} PROPERTIES
      IMPORTED_LOCATION "${RecastNavigation_${component}_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${RecastNavigation_INCLUDE_DIR}")
  endforeach()
endif()
mark_as_advanced(RecastNavigation_INCLUDE_DIR RecastNavigation_Detour_LIBRARY
                 RecastNavigation_Recast_LIBRARY)
