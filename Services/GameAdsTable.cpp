// The maker's other games, as the advertisement panel shows them, and the words of their web
// addresses. Row 14 is kept for a game not out yet: it takes no part in previous/next.
#include "Services/GameAds.h"

// Holds the panel's texts and turns an advertisement number into the words of its web addresses.
// The row number is the only link between this table and the two word lists below, so a game must
// sit at the same index in all three. Previous and next read the enabled flag here, while the
// address builders in GameAds.cpp call the two lookups, which check the number first. The number
// is also what the bound profile variable stores, so moving a row changes which game a saved
// number means.
const GameAdRecord g_GameAds[GAME_ADS_COUNT] = {
    {1, "STARFALL SOLITAIRE", "Starfall Solitaire",
     {"Lay falling stars in runs of colour", "before the night sky fills up.",
      "Forty hand-made skies and a daily sky.", "Relaxed and timed modes."}},
    {1, "RINGWORKS", "Ringworks",
     {"Turn the rings until every gear meshes.", "Brass puzzles that grow with you,",
      "from three rings to a dozen.", "Hints when you want them."}},
    {1, "HEXHOLD", "Hexhold",
     {"Claim the hexagon valleys one by one", "and hold them against the tide.",
      "A strategy game for one or two players.", "Play against the clock or a friend."}},
    {1, "TIDE SHIFT", "Tide Shift",
     {"Steer the waves to carry boats home.", "Every tide turns the board around.",
      "Sixty harbours to bring to rest.", "A puzzle for calm evenings."}},
    {1, "AMBER TILES", "Amber Tiles",
     {"Match the amber squares and free", "the insects caught inside them.",
      "A matching game with a hundred boards.", "Gentle music, no time limits."}},
    {1, "PEAKSTONE", "Peakstone",
     {"Build the mountain stone by stone:", "every triangle must rest on two.",
      "Stacking puzzles for all ages.", "Share your peaks with friends."}},
    {1, "MOONLIGHT MAHJONG", "Moonlight Mahjong",
     {"The classic tile game by moonlight,", "with the moon's phases as new layouts.",
      "Over two hundred layouts.", "Undo and hints without end."}},
    {1, "ORBIT RACE", "Orbit Race",
     {"Race your ring around the planets", "and slingshot past your rivals.",
      "A board race for up to four players.", "Computer players of three strengths."}},
    {1, "NORTH STAR CHESS", "North Star Chess",
     {"Chess on a star-shaped board", "where every point is a crossing.",
      "Learn it in minutes, master it in years.", "Online and against the computer."}},
    {1, "HONEYCOMB", "Honeycomb",
     {"Fill the comb cell by cell", "with the honey of six flowers.",
      "A colour puzzle for the patient.", "Fifty gardens to discover."}},
    {1, "SEA GLASS", "Sea Glass",
     {"Gather the sea glass the waves", "wash up on a hundred beaches.",
      "A hidden-picture game to unwind with.", "New beaches every season."}},
    {1, "CRIMSON BLOCKS", "Crimson Blocks",
     {"Slide the crimson blocks so that", "the golden one finds its way out.",
      "Sliding puzzles from easy to fiendish.", "A level editor to share your own."}},
    {1, "PRISM PATHS", "Prism Paths",
     {"Bend the beams of light through prisms", "to wake the sleeping crystals.",
      "A puzzle of light for one player.", "Eighty rooms of glass."}},
    {1, "CRESCENT WORDS", "Crescent Words",
     {"Spell words along the crescent", "before the moon sets.",
      "A word game in five languages.", "Play alone or take turns."}},
    {0, "COMING SOON", "Coming Soon",
     {"The maker's next game.", "", "", ""}},
};

namespace {
// The page address is the links path, "sw_", the key and ".html": row 3 gives
// "sw_tide_shift.html". Keys go in unencoded and are cut after 64 characters, so they keep to
// short lower-case words and underscores.
const char* const kPageKeys[GAME_ADS_COUNT] = {
    "starfall", "ringworks", "hexhold",   "tide_shift", "amber_tiles",
    "peakstone", "moonlight", "orbit_race", "north_star", "honeycomb",
    "sea_glass", "crimson",  "prism_paths", "crescent",  "coming_soon"};
// These cannot be derived from the page keys: row 3 is "tide_shift" there and "Tideshift" here. A
// list shorter than the count still compiles and leaves null pointers at its end.
const char* const kRecommendNames[GAME_ADS_COUNT] = {
    "Starfall", "Ringworks", "Hexhold",  "Tideshift", "Amber",
    "Peakstone", "Moonlight", "Orbit",   "Northstar", "Honeycomb",
    "Seaglass", "Crimson",   "Prism",    "Crescent",  "Soon"};

// The number is signed, so both ends need the test: -1 and 15 fail. Row 14 passes although it is
// disabled, because it has words of its own.
bool InTable(i32 ad) { return ad >= 0 && ad < GAME_ADS_COUNT; }
}  // namespace

// The result is a string literal, never null, and needs no freeing.
const char* GameAdsPageKey(i32 ad) { return InTable(ad) ? kPageKeys[ad] : "all"; }

const char* GameAdsRecommendName(i32 ad) { return InTable(ad) ? kRecommendNames[ad] : "All"; }
