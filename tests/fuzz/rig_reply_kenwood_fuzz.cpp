// Replies of the TS-2000 family (TS-2000) through the reply parser.
#define TORVIN_FUZZ_MODEL "TS-2000"
#define TORVIN_FUZZ_NAME "TS-2000"
#include "tests/fuzz/rig_reply.inc"
