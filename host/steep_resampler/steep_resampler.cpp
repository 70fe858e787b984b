// The converter's steep resampler as a part: play-module's conversions call it through
// host/play_module/steep_resampler_part.h.
#include "host/optional_part.h"
#include "host/play_module/steep_resampler_part.h"
#include "tools/modconv/steep_resampling.h"

FENWALDO_PART_TABLE(SteepResamplerPart, steep_resampler) = {&modconv::resample_steeply};
