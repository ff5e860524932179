// Replies of the IC-7300 family (IC-7300) through the reply parser.
#define TORVIN_FUZZ_MODEL "IC-7300"
#define TORVIN_FUZZ_NAME "IC-7300"
#include "tests/fuzz/rig_reply.inc"
