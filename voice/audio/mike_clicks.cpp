// Placeholder body so the library links until the click sounds are filled in.
#include "dsound_pipeline.h"

void DSoundPipeline::rebuildClickSounds() {}
