#!/usr/bin/env bash
# Fails when a library includes a header of a library it may not see (one above it or beside it), or when an engine file that is
# not a back end includes Platform/ directly. Run by ./test.sh before the builds.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each folder and the folders its files may include (its own first).
declare -A may=(
  [Platform]="Platform"
  [Engine]="Engine Platform"
  [Menus]="Menus Engine Platform"
  [Multiplayer]="Multiplayer Engine Platform"
  [Game]="Game Menus Engine Platform"
  [Screens]="Screens Game Menus Engine Platform"
  [App]="App Screens Game Multiplayer Menus Engine Platform"
)
# The program's entry point, above every library: it may include anything.
top="App/WinMain.cpp"
# The engine's back ends: the only engine files that call Platform/ directly.
backEnds="Engine/ComDxWin.cpp Engine/ComDxWin.h Engine/DirList.h Engine/EngEncryption.cpp
  Engine/EngFile.cpp Engine/EngFontDX9.cpp Engine/EngMisc.cpp Engine/EngMiscWindow.cpp
  Engine/EngMisc_PC.cpp Engine/EngParticlesDX9.cpp Engine/EngProgram.cpp Engine/EngResModes.cpp
  Engine/EngTextureDX9.cpp Engine/EngTextureDX9.h Engine/EngWindow.cpp Engine/EngWindow.h
  Engine/Device/EngDeviceDX9.cpp Engine/Device/EngDeviceDX9.h Engine/Device/EngDeviceEnumDX9.h
  Engine/Device/EngDeviceHost.h Engine/Device/EngDeviceWindowHolder.cpp Engine/Device/EngUtilsDX9.cpp
  Engine/Device/EngUtilsDX9.h Engine/Device/EngVertexBufferDX9.h Engine/Sound/EngSound.h
  Engine/Sound/EngSoundDX.cpp Engine/EngInternet.cpp Engine/MWin/SWin.cpp"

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
      elif [[ $folder == Engine && $layer == Platform && " $(echo $backEnds) " != *" $file "* ]]; then
        echo "$file: includes $included but is not one of the engine's back ends"
        failed=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
done
exit $failed
