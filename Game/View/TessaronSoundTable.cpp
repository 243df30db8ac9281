/*
 * The constant table that gives each slot number its file, volume, playback ratio and failure
 * text. A row's position is its slot number, and the loader walks the rows by that index. Opponent
 * rows reuse the files of the player's rows, made quieter and faster by the two constants below or
 * by figures worked out from them.
 */
#include "Game/View/TessaronSound.h"

namespace {
constexpr f32 kOpponentVolume = 0.3f;
constexpr f32 kOpponentRatio = 1.6f;
// Notes 0 to 6 run from 0.30 to 0.42 in steps of 0.02; the opponent's, times 1.6, from 0.48 to
// 0.672.
constexpr f32 Note(i32 i) { return 0.3f + 0.02f * f32(i); }

constexpr const char* kPickUp = "Could not load pickup sound";
constexpr const char* kPlace = "Could not load place sound";
constexpr const char* kStones = "Could not load stones sound";
}  // namespace

#define SOUND_NOTE(i) {"Data/1068.dat", 1.0f, Note(i), kStones}
// Shares its name with a SoundSlot enumerator. A function-like macro expands only when a
// parenthesis follows, so the plain enumerator still works below this point.
#define SOUND_OPPONENT_NOTE(i) \
  {"Data/1068.dat", kOpponentVolume, kOpponentRatio * Note(i), kStones}

// Rows must stay in the order of SoundSlot: one inserted in the middle shifts all later sounds.
// Too many rows do not compile, but too few do, and leave the last slots with a null file name and
// zero settings.
const SoundSlotDef g_SoundSlotDefs[kSoundSlots] = {
    {"Data/1090.dat", 1.0f, 1.0f, "Could not load mp login sound"},
    {"Data/1091.dat", 1.0f, 1.0f, "Could not load mp logout sound"},
    {"Data/1092.dat", 1.0f, 1.0f, "Could not load mp pl online sound"},
    {"Data/1093.dat", 1.0f, 1.0f, "Could not load mp pl offline sound"},
    {"Data/1094.dat", 1.0f, 1.0f, "Could not load mp incoming req sound"},
    {"Data/1095.dat", 1.0f, 1.0f, "Could not load mp connect ok sound"},
    {"Data/1096.dat", 1.0f, 1.0f, "Could not load mp connect fail sound"},
    {"Data/1097.dat", 1.0f, 1.0f, "Could not load mp force logout sound"},
    {"Data/1060.dat", 1.0f, 1.0f, "Could not load lose game sound"},
    {"Data/1061.dat", 1.0f, 1.0f, "Could not load win game sound"},
    {"Data/1062.dat", 1.0f, 1.0f, "Could not load middle game sound"},
    {"Data/1063.dat", 1.0f, 1.0f, kPickUp},
    {"Data/1063.dat", kOpponentVolume, kOpponentRatio, kPickUp},
    // The connection sounds of both players are 13..16; 17..20 are loaded and never played.
    {"Data/1067.dat", 1.0f, 1.0f, kPlace},
    {"Data/1067.dat", 1.0f, 1.4f, kPlace},
    {"Data/1067.dat", 1.0f, 1.7f, kPlace},
    {"Data/1067.dat", 1.0f, 1.5f, kPlace},
    {"Data/1067.dat", kOpponentVolume, 1.6f, kPlace},
    {"Data/1067.dat", kOpponentVolume, 2.24f, kPlace},
    {"Data/1067.dat", kOpponentVolume, 2.72f, kPlace},
    {"Data/1067.dat", kOpponentVolume, 2.4f, kPlace},
    {"Data/1064.dat", 1.0f, 1.0f, "Could not load stack sound 1"},
    {"Data/1065.dat", 1.0f, 1.0f, "Could not load stack sound 2"},
    {"Data/1066.dat", 1.0f, 1.0f, "Could not load stack sound 3"},
    {"Data/1064.dat", kOpponentVolume, kOpponentRatio, "Could not load stack sound 1"},
    {"Data/1065.dat", kOpponentVolume, kOpponentRatio, "Could not load stack sound 2"},
    {"Data/1066.dat", kOpponentVolume, kOpponentRatio, "Could not load stack sound 3"},
    SOUND_NOTE(0), SOUND_NOTE(1), SOUND_NOTE(2), SOUND_NOTE(3),
    SOUND_NOTE(4), SOUND_NOTE(5), SOUND_NOTE(6),
    SOUND_OPPONENT_NOTE(0), SOUND_OPPONENT_NOTE(1), SOUND_OPPONENT_NOTE(2),
    SOUND_OPPONENT_NOTE(3), SOUND_OPPONENT_NOTE(4), SOUND_OPPONENT_NOTE(5),
    SOUND_OPPONENT_NOTE(6),
    {"Data/1069.dat", 1.0f, 1.0f, "Could not load start turn sound"},
    {"Data/1070.dat", 1.0f, 1.0f, "Could not load end turn sound"},
    {"Data/1080.dat", 1.0f, 1.0f, "Could not load mwin pressed sound"},
    {"Data/1081.dat", 1.0f, 1.0f, "Could not load mwin short sound"},
    {"Data/1082.dat", 1.0f, 1.0f, "Could not load mwin highlight sound"},
    {"Data/1083.dat", 1.0f, 1.0f, "Could not load mwin click sound"},
};
