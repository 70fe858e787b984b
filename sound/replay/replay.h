// The replay engine as the output drivers see it: sequencer, timing tables, and the row
// reader, effect commands and tick handlers of both paths.
#pragma once

#include "sound/replay/effects.h"
#include "sound/replay/note_steps.h"
#include "sound/replay/play_row.h"
#include "sound/replay/sequencer.h"
#include "sound/replay/song_timing.h"
#include "sound/replay/tick_handlers.h"
