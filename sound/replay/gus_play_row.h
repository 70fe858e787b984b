// The GUS path's row reader: fetches the pattern row at row_pointer from card memory and
// programs one hardware voice per music channel (channel c plays on voice c).
#pragma once

#include "sound/core/sound_context.h"

void gus_play_row(SoundContext& sound);
