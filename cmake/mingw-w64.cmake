# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads,
# which Qt needs). Used for the Windows SDK (Qt, libcurl) and for the
# program itself; ZORVANE_WINDOWS_SDK names the SDK folder when it exists.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORVANE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVANE_MINGW}-windres)
set(CMAKE_OBJDUMP ${ZORVANE_MINGW}-objdump)

# Libraries, headers and packages come only from MinGW's own root and the
# SDK, never from the Linux system; programs (moc, rcc) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVANE_MINGW})
if(DEFINED ENV{ZORVANE_WINDOWS_SDK})
    set(ZORVANE_WINDOWS_SDK $ENV{ZORVANE_WINDOWS_SDK})
endif()
if(ZORVANE_WINDOWS_SDK)
    list(APPEND CMAKE_FIND_ROOT_PATH ${ZORVANE_WINDOWS_SDK})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# install(RUNTIME_DEPENDENCY_SET) reads the DLL imports with objdump.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${ZORVANE_MINGW}-objdump)
