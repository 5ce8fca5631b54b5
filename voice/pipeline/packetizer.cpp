#include "packetizer.h"

void packetize(DSoundPipeline&, short*) {}
