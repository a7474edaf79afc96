#!/usr/bin/env bash
# The share of one core that the running piece uses in its main phase, measured over 10 seconds
# from the kernel's count of its user and system time. Run inside an X desktop:
#   tests/xsession -- bash bench/letterfield/cpu.sh build/bin/letterfield
source "$(dirname "$0")/../../tests/support/e2e.sh"
source "$(dirname "$0")/../support/cpu_share.sh"
piece=$1
start_piece "$piece"
sleep 4 # start-up and the phrase's second
read -r share < <(core_shares 10 "$piece_pid")
stop_piece TERM
echo "letterfield CPU in the main phase: $share % of one core"
