# Compile and link flags shared by every target of the project.
add_library(torva_warnings INTERFACE)
target_compile_options(torva_warnings INTERFACE
  -Wall -Wextra -ffunction-sections -fdata-sections
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-cast-function-type>)
target_link_options(torva_warnings INTERFACE
  -static -static-libgcc -static-libstdc++ -Wl,--gc-sections)
# Size matters for a downloaded installer.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_compile_options(torva_warnings INTERFACE -Os)
endif()
