# One bounded fuzz run: every committed input first (regressions must pass),
# then RUNS mutated inputs from seed 1. New inputs go to a scratch folder in
# the build tree, never into the source corpus.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/corpus ${WORK_DIR}/artifacts)
execute_process(
  COMMAND ${FUZZ_EXE} -runs=${RUNS} -seed=1 -max_len=65536 -rss_limit_mb=1024 -timeout=10
          -artifact_prefix=${WORK_DIR}/artifacts/ ${WORK_DIR}/corpus ${REGRESSIONS} ${SEEDS}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
string(REGEX MATCH "Done [0-9]+ runs in [0-9]+ second" done "${out}")
if(NOT rc EQUAL 0)
  file(GLOB found ${WORK_DIR}/artifacts/*)
  message("${out}")
  message(FATAL_ERROR "the save-file reader failed on a fuzz input (saved as ${found}); "
                      "add it to tools/savefuzz/corpus/regressions once fixed")
endif()
message("fuzz_save_reader: ${done}s")
