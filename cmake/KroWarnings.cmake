# Our own code builds with warnings on; JUCE's headers come in as system headers.
add_library(kro_warnings INTERFACE)
target_compile_options(kro_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wpedantic)
