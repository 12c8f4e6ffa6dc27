# Sourced by the run and test commands: the compiler flags of their trees,
# so that both commands configure the shared normal tree alike and neither
# rebuilds it for the other.
#
# Line tables only (-g1): enough for the stack traces of sanitizer reports,
# failing tests and crash logs, and a tree builds about a fifth faster than
# with full debug information, which the three trees of the test command
# feel on a small machine.
normal_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
sanitized_flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-g1" "-DCMAKE_CXX_FLAGS_DEBUG=-g1")
