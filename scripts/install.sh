#!/usr/bin/env bash
# Puts Vesk where LV2 hosts and the desktop find it, inside the user's home
# and nowhere else:
#   ~/.lv2/Vesk.lv2                                the LV2 bundle
#   ~/.local/bin/vesk                              the stand-alone program
#   ~/.local/share/applications/vesk.desktop       its desktop entry
# usage: install.sh [--uninstall] [--build-dir DIR]
# Without --build-dir it builds the release first, as run.sh does (installing
# what the build needs on first use). --uninstall takes away exactly what an
# install put there, and the folders it made, when they are left empty.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

uninstall=0
build_dir=""
while (($#)); do
  case "$1" in
    --uninstall) uninstall=1 ;;
    --build-dir) build_dir="${2:?--build-dir needs a folder}"; shift ;;
    -h | --help) sed -n '2,11p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "install: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

if [[ -z "${HOME:-}" || "$HOME" != /* || ! -d "$HOME" ]]; then
  echo "install: HOME must name an existing absolute folder" >&2
  exit 1
fi

lv2_uri="http://vesk.example.com/plugins/vesk"
lv2_root="$HOME/.lv2"
bin_root="$HOME/.local/bin"
apps_root="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
if [[ "$apps_root" != "$HOME"/* ]]; then apps_root="$HOME/.local/share/applications"; fi
bundle="$lv2_root/Vesk.lv2"
program="$bin_root/vesk"
entry="$apps_root/vesk.desktop"

# A folder of that name that is not our bundle is never removed.
is_our_bundle() { [[ -f "$1/manifest.ttl" ]] && grep -qF "<$lv2_uri>" "$1/manifest.ttl"; }

# Removes the folders an install may have made, when nothing else is in them,
# each after the folders it may hold.
remove_empty_parents() {
  local folder
  for folder in "$lv2_root" "$bin_root" "$apps_root" "$(dirname "$apps_root")" "$HOME/.local"; do
    [[ -d "$folder" ]] && rmdir --ignore-fail-on-non-empty "$folder" 2>/dev/null || true
  done
}

if ((uninstall)); then
  if [[ -e "$bundle" ]]; then
    if is_our_bundle "$bundle"; then rm -rf -- "$bundle"
    else echo "install: $bundle is not Vesk's bundle; left in place" >&2; fi
  fi
  [[ -f "$entry" ]] && grep -qx 'Name=Vesk' "$entry" && rm -f -- "$entry"
  [[ -f "$program" ]] && rm -f -- "$program"
  remove_empty_parents
  echo "Vesk is uninstalled from $HOME."
  exit 0
fi

if [[ -z "$build_dir" ]]; then
  cd "$here"
  bash scripts/setup.sh
  bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -- Vesk_Standalone Vesk_LV2 >/dev/null
  build_dir="$here/build"
fi
built_bundle="$(find "$build_dir/Vesk_artefacts" -path '*/LV2/Vesk.lv2' -type d 2>/dev/null | head -n1)"
built_program="$(find "$build_dir/Vesk_artefacts" -path '*/Standalone/Vesk' -type f 2>/dev/null | head -n1)"
if [[ -z "$built_bundle" || -z "$built_program" ]]; then
  echo "install: no LV2 bundle and stand-alone program under $build_dir/Vesk_artefacts" >&2
  exit 1
fi
if [[ -e "$bundle" ]] && ! is_our_bundle "$bundle"; then
  echo "install: $bundle exists and is not Vesk's bundle; move it away first" >&2
  exit 1
fi

mkdir -p "$lv2_root" "$bin_root" "$apps_root"

# Each piece is copied beside its place and renamed into it, so a host that
# scans meanwhile sees the old bundle or the new one, never half of one.
staged="$(mktemp -d "$lv2_root/.Vesk.lv2.XXXXXX")"
trap 'rm -rf -- "$staged" "${old:-}"' EXIT
cp -R "$built_bundle/." "$staged/"
chmod 755 "$staged"
old=""
if [[ -e "$bundle" ]]; then old="$lv2_root/.Vesk.lv2.old.$$"; mv -- "$bundle" "$old"; fi
mv -- "$staged" "$bundle"

cp -- "$built_program" "$program.tmp.$$"
chmod 755 "$program.tmp.$$"
mv -f -- "$program.tmp.$$" "$program"

cat >"$entry.tmp.$$" <<EOF
[Desktop Entry]
Type=Application
Name=Vesk
GenericName=Wavetable Synthesizer
Comment=Polyphonic wavetable synthesizer
Exec=$program
Icon=audio-x-generic
Terminal=false
Categories=AudioVideo;Audio;Midi;
EOF
mv -f -- "$entry.tmp.$$" "$entry"

echo "Vesk is installed:"
echo "  LV2 bundle   $bundle"
echo "  program      $program"
echo "  menu entry   $entry"
case ":$PATH:" in *":$bin_root:"*) ;; *) echo "  ($bin_root is not on your PATH yet: add it to run 'vesk' by name)" ;; esac
