# Settings of the web build, included before any target is made.
#
# DOS exit unwinds to Machine::run as an exception (ProgramExit), so exception catching is on
# in every object and at every link: an object without it aborts with only a number printed.
# The pages use Asyncify (the machine yields to the browser at each retrace), which works with
# emscripten's JavaScript exceptions but not with -fwasm-exceptions.
#
# Wasm SIMD (-msimd128) and bulk memory (-mbulk-memory), which every current browser and node
# have: the compiler vectorises the drawing and mixing loops, and copies and fills of memory
# become wasm's own memory.copy and memory.fill instead of calls of a C loop that moves four
# bytes at a time.
add_compile_options(-fexceptions -msimd128 -mbulk-memory)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
set(FENWALDO_BUILD_HOST OFF CACHE BOOL "" FORCE)

# Programs the build or the tests run under node (the asset tools, the unit tests) read and
# write the real file system.
function(run_under_node target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1)
endfunction()
