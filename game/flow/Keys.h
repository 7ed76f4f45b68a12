#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace engine {
class Log;
class Prefs;
}  // namespace engine

// Every key of the preference store that the game uses. Scenes hand over only through these.
namespace game::keys {

inline constexpr std::string_view TotalCoins = "Total_Coins";      // int, coin balance
inline constexpr std::string_view UnlockLevels = "Unlock_Levels";  // int, highest open level index
inline constexpr std::string_view SelectLevel = "SelectLevel";     // int, chosen level 0..9
inline constexpr std::string_view SelectBus = "SelectBus";         // int, chosen bus 0..11
inline constexpr std::string_view BusStatusPrefix = "BusStatus";  // + (garage index + 1); 1 = owned
inline constexpr std::string_view Lc = "lc";  // int, 1 = menu opens on level selection
inline constexpr std::string_view PreLfOnce = "preLfOnce";  // int, 1 = second chance spent
inline constexpr std::string_view Health = "Health";        // int, health icons gone, 0..3
inline constexpr std::string_view Time = "Time";            // float, remaining level time
inline constexpr std::string_view Parked = "Parked";        // int, nonzero stops the level timer
inline constexpr std::string_view Sound = "Sound";          // int, 0 on, 1 muted
inline constexpr std::string_view FirstRun = "FirstRun";  // int, 3 once first-run actions are done
inline constexpr std::string_view SessionCount = "SessionCount";  // int, earlier launches
inline constexpr std::string_view MyAdCoins = "MyAdCoins";  // int, template coins, absent = 100
// + (level index + 1); float, the fewest seconds a completed attempt of that level took
inline constexpr std::string_view BestTimePrefix = "BestTime";
// + (level index + 1); int, the most stars (1 to 3) a completed attempt of that level earned
inline constexpr std::string_view StarsPrefix = "Stars";
// The settings page's choices. Sound mutes whatever SoundVolume says.
inline constexpr std::string_view SoundVolume = "SoundVolume";  // float, 0..1, absent = 1
inline constexpr std::string_view MusicVolume = "MusicVolume";  // float, 0..1, absent = 1
// int, 0 on-screen buttons, 1 steering wheel, 2 keyboard, 3 gamepad; absent = as the game starts
inline constexpr std::string_view ControlType = "ControlType";
inline constexpr std::string_view CameraView =
    "CameraView";                                       // int, 0 chase, 1 far, 2 driver, 3 top
inline constexpr std::string_view Quality = "Quality";  // int, 0 low, 1 high; absent = the window's
inline constexpr std::string_view Ghost = "Ghost";      // int, 1 the best run's ghost shows, 0 not
// The leaderboards: whether completed runs are sent and the boards shown (int, 1 on; absent or 0
// off), the service's address (string, an http:// or https:// URL), and the player the service
// made for this store: its id (int) and its secret token (string; never logged or shown).
inline constexpr std::string_view Leaderboards = "Leaderboards";
inline constexpr std::string_view LeaderboardServer = "LeaderboardServer";
inline constexpr std::string_view LeaderboardPlayer = "LeaderboardPlayer";
inline constexpr std::string_view LeaderboardToken = "LeaderboardToken";
// The keyboard's driving keys, each a string naming the key ("W", "UpArrow", "Space"); absent or
// unknown = the default key.
inline constexpr std::string_view KeyThrottle = "KeyThrottle";
inline constexpr std::string_view KeyBrake = "KeyBrake";
inline constexpr std::string_view KeySteerLeft = "KeySteerLeft";
inline constexpr std::string_view KeySteerRight = "KeySteerRight";
inline constexpr std::string_view KeyHandbrake = "KeyHandbrake";

inline constexpr int MyAdCoinsDefault = 100;
inline constexpr int FirstRunDone = 3;

// Ownership key of the bus at a garage index: index 0 is "BusStatus1", index 11 "BusStatus12".
std::string BusStatus(int garageIndex);

// Best-time key of a level index: index 0 is "BestTime1", index 9 "BestTime10".
std::string BestTime(int levelIndex);

// The level's best completed time in seconds, or a negative value when none is kept (absent,
// or a stored value that is not a positive number).
float ReadBestTime(const engine::Prefs& prefs, int levelIndex);
// Keeps `seconds` as the level's best time when it beats the kept one (or none is kept);
// returns whether it did.
bool KeepBestTime(engine::Prefs& prefs, int levelIndex, float seconds);

// Stars key of a level index: index 0 is "Stars1", index 9 "Stars10".
std::string Stars(int levelIndex);
// The most stars a completed attempt of the level earned, 0 (none yet) to 3; a stored value out
// of that range reads held to it.
int ReadStars(const engine::Prefs& prefs, int levelIndex);
// Keeps `stars` as the level's when it is more than the kept ones; returns whether it did.
bool KeepStars(engine::Prefs& prefs, int levelIndex, int stars);

// Launch counting: reads the earlier launches (0 when absent), stores one more, returns the read.
int CountLaunch(engine::Prefs& prefs);

// The valid values of a stored int that indexes the game's lists or counts its progress.
struct StoredRange {
    std::string_view key;
    int min;
    int max;
};
inline constexpr StoredRange SelectLevelRange{SelectLevel, 0, 9};
inline constexpr StoredRange SelectBusRange{SelectBus, 0, 11};
inline constexpr StoredRange UnlockLevelsRange{UnlockLevels, 0, 10};
inline constexpr StoredRange TotalCoinsRange{TotalCoins, 0, std::numeric_limits<int>::max()};

// A store is outside input (an older game, a hand edit), so these keys are read held to their
// range. The key itself is left as it is until the game writes it. This form is quiet, for the
// reads made every frame or click.
int ReadInRange(const engine::Prefs& prefs, const StoredRange& range);
// The same for the read a scene makes as it starts: a value out of range gets one warning line
// naming the key, the value read and the value used.
int ReadInRange(const engine::Prefs& prefs, const StoredRange& range, engine::Log& log);

// A coin balance plus a reward, or minus a price: saturates at the ends of the int range rather
// than wrapping round.
int AddCoins(int balance, int amount);

}  // namespace game::keys
