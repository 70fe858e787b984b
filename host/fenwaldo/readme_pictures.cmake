# Makes the README's scene pictures: runs PROGRAM headless as the README's command does, saving
# the FRAMES named, and copies them to DOCS under the names in PICTURES (in the same order).
#   cmake -DPROGRAM=... -DFRAMES="120;1920;2900" -DPICTURES="a;b;c" -DDOCS=... -DWORK=... -P this
file(REMOVE_RECURSE ${WORK})
list(JOIN FRAMES "," frame_list)
execute_process(COMMAND ${PROGRAM} --render ${WORK} --frames ${frame_list}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --render ${WORK} --frames ${frame_list} failed: ${status}")
endif()
foreach(frame picture IN ZIP_LISTS FRAMES PICTURES)
  string(LENGTH "${frame}" digits)
  math(EXPR padding "6 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  file(COPY_FILE ${WORK}/frame-${zeros}${frame}.png ${DOCS}/${picture}.png)
  message(STATUS "docs/${picture}.png is frame ${frame}")
endforeach()
file(REMOVE_RECURSE ${WORK})
