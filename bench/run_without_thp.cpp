// Runs a program as a machine without transparent huge pages would:
//
//   run_without_thp build-bench/bench/bench_positions_queries --benchmark_filter=top_sites
//
// The setting holds for the program and every process it starts (the fresh
// processes of a first-call reading among them), and for no other process,
// so that a benchmark can be run both ways on one machine without changing
// the system's setting.

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
        return 2;
    }
    if (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) {
        std::fprintf(stderr, "%s: huge pages could not be turned off: %s\n", argv[0], std::strerror(errno));
        return 1;
    }
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], std::strerror(errno));
    return 127;
}
