# Compile and link flags shared by every target of the project.
add_library(torva_warnings INTERFACE)
target_compile_options(torva_warnings INTERFACE
  # winsock2.h must precede windows.h; forcing it first makes include order irrelevant.
  $<$<COMPILE_LANGUAGE:C,CXX>:--include=winsock2.h>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -ffunction-sections -fdata-sections>
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-cast-function-type>)
target_link_options(torva_warnings INTERFACE
  -static -static-libgcc -static-libstdc++ -Wl,--gc-sections)
# Size matters for a downloaded installer.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_compile_options(torva_warnings INTERFACE
  # winsock2.h must precede windows.h; forcing it first makes include order irrelevant.
  -include winsock2.h -Os)
endif()
