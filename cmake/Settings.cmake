# Values the program needs but that belong to the deployment, not the code. Each is a cache
# variable rendered into generated/TessaronSettings.h, and at run time the environment variable
# TESSARON_<NAME> overrides it (tests point the program at fixtures on the loopback network).
set(TESSARON_PROFILE_PASSWORD "QUORVANE_TILEKEY" CACHE STRING
  "Profile cipher password: 16 capital letters and underscores (secret: never logged)")
if(NOT TESSARON_PROFILE_PASSWORD MATCHES "^[A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_][A-Z_]$")
  message(FATAL_ERROR "TESSARON_PROFILE_PASSWORD must be 16 capital letters and underscores")
endif()
# Shown when no graphics driver can be loaded: where the player gets one.
set(TESSARON_DIRECTX_DOWNLOAD_URL "https://www.mesa3d.org/" CACHE STRING
  "Web address of the graphics driver download page named by the missing-driver box")
# The STUN server of the NAT-type test the lobby runs before its first log-in: host[:port]
# (port 3478 unless given; 1024 to 65534). It must answer from a second address and port.
set(TESSARON_STUN_SERVER "stun.quorvane.com" CACHE STRING
  "STUN server (RFC 3489, with CHANGE-REQUEST) for the NAT-type test: host[:port]")
# How long the network link goes without an acknowledgement from its opponent before it counts
# the opponent as lost. The link pings every half second, so a live opponent acknowledges
# something every half second: an outage shorter than this (5 s must pass) never loses the link,
# and a lost opponent is noticed this long after its last word, on both sides (within 30 s).
# ENet's own time-out on the link's peers is three times as long (its decision falls only at its
# resends, ever further apart), so it never ends a link first.
set(TESSARON_PEER_TIMEOUT_MS "10000" CACHE STRING
  "Milliseconds without an acknowledgement after which the network link is counted as lost")
if(NOT TESSARON_PEER_TIMEOUT_MS MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "TESSARON_PEER_TIMEOUT_MS must be a number of milliseconds")
endif()
# The maker's web server (scheme and host, no final "/"): the advertisement panel's pages lie in
# its "/tessaron/iga/" folder and its tell-a-friend page in "/cgi-bin/common/friend/".
set(TESSARON_WEB_SERVER "https://www.quorvane.com" CACHE STRING
  "The maker's web server, base of the advertisement panel's web pages")
if(NOT TESSARON_WEB_SERVER MATCHES "^https?://[^ /]+$")
  message(FATAL_ERROR "TESSARON_WEB_SERVER must be http(s)://host with no path")
endif()
# The web pages the start-up dialog's buttons open.
set(TESSARON_HOME_PAGE_URL "https://www.quorvane.com/tessaron/index.html" CACHE STRING
  "Web address of the game's home page (the start-up dialog's Home Page button)")
set(TESSARON_FORUMS_URL "https://www.quorvane.com/tessaron/forums/index.html" CACHE STRING
  "Web address of the game's forums (the start-up dialog's Forums button)")
set(TESSARON_BOARD_GAME_URL "https://www.quorvane.com/tessaron/boardgame.html" CACHE STRING
  "Web address of the board game's own site (the start-up dialog's last link)")
# The lobby server: its UDP port, and the address a player's profile without one logs in at
# (a dotted address or a name of at most 15 characters).
set(TESSARON_LOBBY_PORT "2998" CACHE STRING "UDP port of the lobby server")
if(NOT TESSARON_LOBBY_PORT MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "TESSARON_LOBBY_PORT must be a port number")
endif()
set(TESSARON_LOBBY_FALLBACK_ADDRESS "qv.quorvane.com" CACHE STRING
  "Lobby server address used when the player's profile names none (at most 15 characters)")
string(LENGTH "${TESSARON_LOBBY_FALLBACK_ADDRESS}" fallback_length)
if(fallback_length EQUAL 0 OR fallback_length GREATER 15)
  message(FATAL_ERROR "TESSARON_LOBBY_FALLBACK_ADDRESS must have 1 to 15 characters")
endif()
# The host of the maker's web scripts (scheme and host, no final "/"): the lobby server's
# address and the caller's public address are asked of scripts under its "/cgi-bin/".
set(TESSARON_WEB_SCRIPTS_SERVER "http://www.quorvane.com" CACHE STRING
  "The maker's web-scripts host, base of the lobby's address scripts")
if(NOT TESSARON_WEB_SCRIPTS_SERVER MATCHES "^https?://[^ /]+$")
  message(FATAL_ERROR "TESSARON_WEB_SCRIPTS_SERVER must be http(s)://host with no path")
endif()
# The lobby client's waits, in milliseconds: each blocking step of the log-in, each wait of the
# players list's fetch, and how long the client stays logged in without a keep-alive from the
# server (the server sends them more often).
set(TESSARON_LOBBY_STEP_WAIT_MS "6000" CACHE STRING "Wait of each lobby log-in step (ms)")
set(TESSARON_LOBBY_LIST_WAIT_MS "10000" CACHE STRING "Wait of the lobby's players list (ms)")
set(TESSARON_LOBBY_KEEP_ALIVE_MS "35000" CACHE STRING
  "Time without a keep-alive from the lobby server after which the client logs out (ms)")
# The play requests' wait for the server's acknowledgements, and the peer join's whole length.
set(TESSARON_LOBBY_ACK_WAIT_MS "5000" CACHE STRING "Wait for the play requests' acknowledgements (ms)")
set(TESSARON_LOBBY_JOIN_MS "16000" CACHE STRING "Longest peer join between two players (ms)")
foreach(wait LOBBY_STEP_WAIT_MS LOBBY_LIST_WAIT_MS LOBBY_KEEP_ALIVE_MS LOBBY_ACK_WAIT_MS
    LOBBY_JOIN_MS)
  if(NOT TESSARON_${wait} MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "TESSARON_${wait} must be a number of milliseconds")
  endif()
endforeach()
# The computer's local address as the lobby gives it to other players: empty finds the first
# IPv4 address of an interface that is up and not the loopback.
set(TESSARON_LOCAL_ADDRESS "" CACHE STRING
  "Dotted local IPv4 address given to the lobby (empty: the first non-loopback interface's)")
# The name the manual connection's host screen shows for the outside site where players can see
# their Internet address.
set(TESSARON_IP_CHECK_SITE_NAME "ip.quorvane.com" CACHE STRING
  "Displayed name of the outside IP-lookup site on the manual connection's host screen")
# The page that site opens when the player clicks its name (http or https).
set(TESSARON_IP_CHECK_SITE_URL "https://ip.quorvane.com/" CACHE STRING
  "Web address of the outside IP-lookup site the manual connection's host screen opens")
if(NOT TESSARON_IP_CHECK_SITE_URL MATCHES "^https?://")
  message(FATAL_ERROR "TESSARON_IP_CHECK_SITE_URL must be an http(s) address")
endif()
# The update check (the version-check script lies on WEB_SERVER): the platform and edition words
# the script is told, and how the download is fetched: https only unless plain http is allowed
# ("1"). Every web request checks certificates against the system's and, when WEB_CA_FILE names
# one, a file of more certificates to trust.
set(TESSARON_UPDATE_PLATFORM "PC" CACHE STRING "Platform word sent to the version-check script")
set(TESSARON_UPDATE_EDITION "full" CACHE STRING
  "Edition word sent to the version-check script for the program's own edition")
set(TESSARON_UPDATE_ALLOW_HTTP "0" CACHE STRING "1: the update download may use plain http")
if(NOT TESSARON_UPDATE_ALLOW_HTTP MATCHES "^[01]$")
  message(FATAL_ERROR "TESSARON_UPDATE_ALLOW_HTTP must be 0 or 1")
endif()
set(TESSARON_WEB_CA_FILE "" CACHE STRING
  "File of certificates every web request trusts besides the system's folder (empty: none)")
# The first-run internet test: the host the game's client searches for (empty: no search) and
# the game port its server binds.
set(TESSARON_INTERNET_TEST_ADDRESS "mp.quorvane.com" CACHE STRING
  "Host the first-run internet test's client searches for (empty: the client step is skipped)")
set(TESSARON_INTERNET_TEST_PORT "4088" CACHE STRING "Game port of the first-run internet test")
if(NOT TESSARON_INTERNET_TEST_PORT MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "TESSARON_INTERNET_TEST_PORT must be a port number")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/TessaronSettings.h.in
  ${PROJECT_BINARY_DIR}/generated/TessaronSettings.h @ONLY)
