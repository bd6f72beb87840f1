#!/usr/bin/env bash
# Installs the built plug-in into a scratch home, checks that an LV2 host
# finds it there by its URI without being told where to look, loads and
# renders the installed copy, then uninstalls and checks that the home is as
# it was before.
# usage: InstallCheck.sh INSTALL_SCRIPT BUILD_DIR PLUGIN_URI LV2_HOST
set -euo pipefail
install_script="$1" build_dir="$2" uri="$3" host="$4"

scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT
export HOME="$scratch/home"
unset XDG_DATA_HOME LV2_PATH
mkdir -p "$HOME/.config"
echo "a file of the user's" >"$HOME/.config/keep.txt"
before="$(cd "$HOME" && find . | sort)"

fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$install_script" --build-dir "$build_dir" >/dev/null
[[ -x "$HOME/.local/bin/vesk" ]] || fail "the stand-alone program is not installed"
grep -qx "Exec=$HOME/.local/bin/vesk" "$HOME/.local/share/applications/vesk.desktop" \
  || fail "the desktop entry does not start the installed program"
lv2ls | grep -qxF "$uri" || fail "lilv does not find $uri under the default LV2 path"
# The plug-in makes its own data folder when it runs; that is not the install's.
mkdir -p "$scratch/player"
HOME="$scratch/player" "$host" "$HOME/.lv2" "$uri" render >/dev/null || fail "the installed bundle does not load and render"

# A second install replaces the first in place.
bash "$install_script" --build-dir "$build_dir" >/dev/null
[[ "$(find "$HOME/.lv2" -mindepth 1 -maxdepth 1 | wc -l)" == 1 ]] || fail "a reinstall left more than one bundle"

# A folder of the bundle's name that is not ours is neither replaced nor removed.
bash "$install_script" --uninstall >/dev/null
mkdir -p "$HOME/.lv2/Vesk.lv2" && echo "someone else's" >"$HOME/.lv2/Vesk.lv2/manifest.ttl"
if bash "$install_script" --build-dir "$build_dir" >/dev/null 2>&1; then fail "installed over a foreign bundle"; fi
bash "$install_script" --uninstall >/dev/null 2>&1
[[ -f "$HOME/.lv2/Vesk.lv2/manifest.ttl" ]] || fail "uninstall removed a foreign bundle"
rm -rf -- "$HOME/.lv2"

after="$(cd "$HOME" && find . | sort)"
[[ "$before" == "$after" ]] || fail "uninstall left something behind: $(diff <(echo "$before") <(echo "$after") || true)"
[[ "$(cat "$HOME/.config/keep.txt")" == "a file of the user's" ]] || fail "the user's file changed"
echo "install check passed"
