#!/usr/bin/env bash
# The layer rule lives in one place, the libraries' declared dependencies: the DEPS of each
# tess_library(...) call in the program's CMakeLists.txt files. This check reads them and fails
# when a file includes a header of a library that its own library does not depend on (directly
# or through others), or when an engine file that is not a back end includes Platform/ directly.
# Inside the engine's library the same rule holds between its rooms, in the order below.
# A file belongs to the library of the deepest folder holding it (Game/Rules/x.cpp to
# tess_game_rules, Game/View/y.cpp to tess_game). Run by ./test.sh before the builds.
#   Tools/check-layers.sh          the check
#   Tools/check-layers.sh --table  the layer tables the check enforces (libraries, then the
#                                  engine's rooms), as docs/ARCHITECTURE.md shows them between
#                                  its "layers" markers (the check fails when the page's copy
#                                  differs)
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders whose CMakeLists.txt declare the program's libraries.
roots="Platform Engine Services Game Multiplayer Screens App"
# The program's entry point, above every library: it may include anything.
top="App/WinMain.cpp"
# The engine's back ends: the only engine files that call Platform/ directly.
backEnds="Engine/Window/ComDxWin.cpp Engine/Window/ComDxWin.h Engine/Core/DirList.h
  Engine/Core/EngEncryption.cpp Engine/Core/EngFile.cpp Engine/Font/EngFontDX9.cpp
  Engine/Core/EngMisc.cpp Engine/Window/EngMiscWindow.cpp Engine/Core/EngMisc_PC.cpp
  Engine/Draw/EngParticlesDX9.cpp Engine/Window/EngProgram.cpp Engine/Window/EngResModes.cpp
  Engine/Texture/EngTextureDX9.cpp Engine/Texture/EngTextureDX9.h Engine/Window/EngWindow.cpp
  Engine/Window/EngWindow.h Engine/Device/EngDeviceDX9.cpp Engine/Device/EngDeviceDX9.h
  Engine/Device/EngDeviceEnumDX9.h Engine/Device/EngDeviceHost.h
  Engine/Window/EngDeviceWindowHolder.cpp Engine/Device/EngUtilsDX9.cpp
  Engine/Device/EngUtilsDX9.h Engine/Device/EngVertexBufferDX9.h Engine/Sound/EngSound.h
  Engine/Sound/EngSoundDX.cpp Engine/Core/EngInternet.cpp Engine/MWin/SWin.cpp"
# The rooms of tess_engine (Engine/<room>/), from the bottom up: a file may include the headers
# of its own room and of the rooms before it. The toolkit (Engine/MWin/) stands above them all
# as a library of its own.
engineRooms="Core Device Texture Draw Font Window Sound"

declare -A dirOf deps
libs=()
# Each tess_library(NAME ${CMAKE_CURRENT_SOURCE_DIR} ... DEPS ...) call, joined onto one line.
while IFS= read -r cml; do
  call=$(awk '/tess_library\(/{on=1} on{printf "%s ", $0} on&&/\)/{on=0; print ""}' "$cml")
  [[ -n $call ]] || continue
  read -r -a words <<<"${call//[()]/ }"
  name=${words[1]}
  libs+=("$name")
  dirOf[$name]=$(dirname "$cml")
  list=""
  on=0
  for w in "${words[@]:2}"; do
    [[ $w == DEPS ]] && { on=1; continue; }
    [[ $on == 1 && $w == tess_* ]] && list+=" $w"
  done
  deps[$name]=$list
done < <(find $roots -name CMakeLists.txt | sort)

# The libraries name sees: itself and every library it depends on, through others too.
declare -A seen
sees() {
  local name=$1 out=" $1 " queue=$1 d
  while [[ -n $queue ]]; do
    set -- $queue
    queue=${*:2}
    for d in ${deps[$1]}; do
      [[ $out == *" $d "* ]] && continue
      out+="$d "
      queue+=" $d"
    done
  done
  echo "$out"
}
for name in "${libs[@]}"; do seen[$name]=$(sees "$name"); done
# From the bottom up: a library after every library it sees.
mapfile -t libs < <(for name in "${libs[@]}"; do
  set -- ${seen[$name]}
  echo "$# $name"
done | sort -k1,1n -k2,2 | cut -d' ' -f2)

# The library of a path: the one whose folder is the longest prefix of it.
libOf() {
  local path=$1 best="" name
  for name in "${libs[@]}"; do
    local d=${dirOf[$name]}
    if [[ $path == "$d"/* && ${#d} -gt ${#best} ]]; then best=$d; fi
  done
  for name in "${libs[@]}"; do [[ ${dirOf[$name]} == "$best" ]] && { echo "$name"; return; }; done
}

table() {
  echo "| library | folder | may include (itself and) |"
  echo "|---|---|---|"
  local name d folders i
  for name in "${libs[@]}"; do
    folders=""
    for ((i = ${#libs[@]} - 1; i >= 0; i--)); do
      d=${libs[i]}
      [[ $d == "$name" || ${seen[$name]} != *" $d "* ]] && continue
      folders+="${folders:+, }\`${dirOf[$d]}/\`"
    done
    echo "| \`$name\` | \`${dirOf[$name]}/\` | ${folders:--} |"
  done
  echo
  echo "| engine room | may include (itself and) |"
  echo "|---|---|"
  local room below=""
  for room in $engineRooms; do
    echo "| \`Engine/$room/\` | ${below:--} |"
    below="\`Engine/$room/\`${below:+, }$below"
  done
}

# The place of an engine file's room in engineRooms (from 0), or nothing for no room.
roomOf() {
  local path=${1#Engine/} i=0 room
  [[ $path == */* ]] || return 0
  for room in $engineRooms; do
    [[ ${path%%/*} == "$room" ]] && { echo $i; return; }
    i=$((i + 1))
  done
}

if [[ ${1:-} == --table ]]; then
  table
  exit 0
fi

failed=0
page=$(sed -n '/<!-- layers: begin/,/<!-- layers: end/p' docs/ARCHITECTURE.md | sed '1d;$d')
if [[ $page != "$(table)" ]]; then
  echo "docs/ARCHITECTURE.md: its layer table is not the one the build declares; put in the"
  echo "output of Tools/check-layers.sh --table between its layers markers"
  failed=1
fi
while IFS= read -r file; do
  [[ " $top " == *" $file "* ]] && continue
  own=$(libOf "$file")
  while IFS= read -r line; do
    included=${line#*\"}
    included=${included%%\"*}
    [[ -d ${included%%/*} && $included == */* ]] || continue
    lib=$(libOf "$included")
    if [[ -z $lib ]]; then
      echo "$file: includes $included, which is no library's"
      failed=1
    elif [[ ${seen[$own]} != *" $lib "* ]]; then
      echo "$file: includes $included of $lib, which $own does not depend on (it sees${seen[$own]})"
      failed=1
    elif [[ $own == tess_engine || $own == tess_mwin ]] && [[ $lib == tess_platform &&
      " $(echo $backEnds) " != *" $file "* ]]; then
      echo "$file: includes $included but is not one of the engine's back ends"
      failed=1
    elif [[ $own == tess_engine && $lib == tess_engine ]]; then
      from=$(roomOf "$file")
      to=$(roomOf "$included")
      if [[ -z $from || -z $to ]]; then
        echo "$file: includes $included; every engine file lies in one of its rooms" \
          "($engineRooms)"
        failed=1
      elif ((to > from)); then
        echo "$file: includes $included of a higher room of the engine (the rooms from the" \
          "bottom: $engineRooms)"
        failed=1
      fi
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find $roots -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
exit $failed
