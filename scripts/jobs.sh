# Sourced by the scripts: ZUPI_JOBS is the one setting for parallel build,
# test and benchmark jobs (default: every core of the machine).
ZUPI_JOBS=${ZUPI_JOBS:-$(nproc 2>/dev/null || echo 2)}
export ZUPI_JOBS
