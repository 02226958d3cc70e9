# metalprobe --present 3 capturing frames 1 and 3: both written, equal to the
# clear scene's golden; frame 2 not written.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${PROBE} --present 3 --set metal_capture_frames=1,3 --set metal_capture_dir=${OUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "metalprobe --present 3 failed: ${result}")
endif()
if(EXISTS ${OUT}/frame-000002.png)
  message(FATAL_ERROR "frame 2 was captured")
endif()
foreach(frame 000001 000003)
  execute_process(COMMAND ${PROBE} --compare ${OUT}/frame-${frame}.png ${GOLDEN} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "frame ${frame} differs from ${GOLDEN}")
  endif()
endforeach()
