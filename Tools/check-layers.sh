#!/usr/bin/env bash
# Fails when a library includes a header of a library it may not see (one above it or beside it),
# when a file of the rules (Game/Rules) includes another room of the game, or when an engine file that is
# not a back end includes Platform/ directly. Run by ./test.sh before the builds.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder and the folders its files may include (its own first).
declare -A may=(
  [Platform]="Platform"
  [Engine]="Engine Platform"
  [Services]="Services Engine Platform"
  [Game]="Game Services Engine Platform"
  [Multiplayer]="Multiplayer Services Engine Platform"
  [Screens]="Screens Game Multiplayer Services Engine Platform"
  [App]="App Screens Game Multiplayer Services Engine Platform"
)
# The program's entry point, above every library: it may include anything.
top="App/WinMain.cpp"
# The engine's back ends: the only engine files that call Platform/ directly.
backEnds="Engine/Window/ComDxWin.cpp Engine/Window/ComDxWin.h Engine/Core/DirList.h Engine/Core/EngEncryption.cpp
  Engine/Core/EngFile.cpp Engine/Font/EngFontDX9.cpp Engine/Core/EngMisc.cpp Engine/Window/EngMiscWindow.cpp
  Engine/Core/EngMisc_PC.cpp Engine/Device/EngParticlesDX9.cpp Engine/Window/EngProgram.cpp Engine/Window/EngResModes.cpp
  Engine/Texture/EngTextureDX9.cpp Engine/Texture/EngTextureDX9.h Engine/Window/EngWindow.cpp Engine/Window/EngWindow.h
  Engine/Device/EngDeviceDX9.cpp Engine/Device/EngDeviceDX9.h Engine/Device/EngDeviceEnumDX9.h
  Engine/Device/EngDeviceHost.h Engine/Device/EngDeviceWindowHolder.cpp Engine/Device/EngUtilsDX9.cpp
  Engine/Device/EngUtilsDX9.h Engine/Device/EngVertexBufferDX9.h Engine/Sound/EngSound.h
  Engine/Sound/EngSoundDX.cpp Engine/Core/EngInternet.cpp Engine/MWin/SWin.cpp"

failed=0
for folder in "${!may[@]}"; do
  while IFS= read -r file; do
    [[ " $top " == *" $file "* ]] && continue
    while IFS= read -r line; do
      included=${line#*\"}
      included=${included%%\"*}
      layer=${included%%/*}
      [[ -d $layer && $included == */* ]] || continue
      if [[ " ${may[$folder]} " != *" $layer "* ]]; then
        echo "$file: includes $included, which $folder may not see (it sees ${may[$folder]})"
        failed=1
      elif [[ $file == Game/Rules/* && $included == Game/* && $included != Game/Rules/* ]]; then
        echo "$file: includes $included, but the rules see only Game/Rules of the game"
        failed=1
      elif [[ $folder == Engine && $layer == Platform && " $(echo $backEnds) " != *" $file "* ]]; then
        echo "$file: includes $included but is not one of the engine's back ends"
        failed=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done
exit $failed
