# Fails when code other than the state's lock reaches the parameter tree's state directly.
# The host saves and restores it on any of its threads, two at once too, and a restore
# frees the tree it replaces: only framework/processor/StateBinding.cpp, the owner of the
# state's one lock, reaches it; everything else goes through the processor's calls, which
# take that lock (framework/processor/StateBinding.h). Comments are matched too.
# Tests are left out: they drive one thread at a time.
# Usage: cmake -DSOURCE_DIR=<repository> -P StateTreeAccess.cmake

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/framework/*.h" "${SOURCE_DIR}/framework/*.cpp"
     "${SOURCE_DIR}/plugins/*.h" "${SOURCE_DIR}/plugins/*.cpp"
     "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
list(REMOVE_ITEM sources "framework/processor/StateBinding.cpp")

if(NOT sources)
    message(FATAL_ERROR "no sources found below ${SOURCE_DIR}")
endif()

set(offences "")

foreach(source IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "parameters[ \t]*(\\.|->)[ \t]*(state[^A-Za-z0-9_]|copyState|replaceState|getParameterAsValue)")

    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        string(APPEND offences "\n  ${source}: ${line}")
    endforeach()
endforeach()

if(offences)
    message(FATAL_ERROR "The state tree is reached past its lock; use the processor's copyState, "
                        "getStateProperty/setStateProperty, bindStateValue or applyParameterState:${offences}")
endif()

list(LENGTH sources count)
message(STATUS "${count} files reach the state tree only through its lock")
