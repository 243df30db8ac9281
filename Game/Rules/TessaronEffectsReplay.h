// Shows what the last move did, from the difference between gvars and LastGameVars: the
// contacts of a new tile, a newly closed group, the stone sound. The same for a local move and
// for the opponent's move that arrived as a snapshot.
#pragma once

void TessaronCheckForNewEffectsFromLastGameVars();
