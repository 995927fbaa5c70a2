#!/usr/bin/env bash
# Builds the native fuzz targets of the skin framework's parsers with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, on the small
# Win32 shim in shim/. TinyXML comes from the bootstrap's source cache, built
# the way the product builds it (without its STL mode). The build is a ninja
# file written here: objects compile in parallel and are rebuilt when any
# header they include changes.
#   tests/fuzz/build.sh [out-dir]          (default build/fuzz)
#   tests/fuzz/build.sh --smoke [out-dir]  builds, then runs each target briefly
#     (TORVA_FUZZ_SECONDS each, 5 by default); fails when one finds a fault
set -euo pipefail
smoke=0
if [ "${1:-}" = "--smoke" ]; then smoke=1; shift; fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/build/fuzz}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cache=${TORVA_DEPS_CACHE:-/var/cache/torva-deps}
cxx=${CXX_FUZZ:-clang++}
txsrc=$(ls -d "$cache"/src/tinyxml-*/tree 2>/dev/null | head -1)
[ -n "$txsrc" ] || { echo "no TinyXML source under $cache/src (run scripts/bootstrap.sh)" >&2; exit 1; }
mkdir -p "$out/tinyxml" "$out/obj"
for f in "$txsrc"/tiny*.cpp "$txsrc"/tinystr.h; do
  cmp -s "$f" "$out/tinyxml/$(basename "$f")" || cp "$f" "$out/tinyxml/"
done
# Debian's header forces TIXML_USE_STL on; take that back out, as the product does.
awk 'done == 0 && /^#ifndef TIXML_USE_STL/ {skip = 1}
     skip && /^#endif/ {skip = 0; done = 1; next}
     !skip' "$txsrc/tinyxml.h" > "$out/tinyxml/tinyxml.h.new"
if cmp -s "$out/tinyxml/tinyxml.h.new" "$out/tinyxml/tinyxml.h"; then
  rm "$out/tinyxml/tinyxml.h.new"
else
  mv "$out/tinyxml/tinyxml.h.new" "$out/tinyxml/tinyxml.h"
fi

flags="-std=c++17 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined"
flags+=" -fno-sanitize-recover=undefined -I$here/shim -I$root/src -I$out/tinyxml"

sk=$root/src/skin; b=$root/src/base
tx=("$out"/tinyxml/tinyxml.cpp "$out"/tinyxml/tinyxmlparser.cpp "$out"/tinyxml/tinyxmlerror.cpp "$out"/tinyxml/tinystr.cpp)
common=("$here/shim/shim.cpp" "$b/StringConv.cpp")
# The skin and layout loaders: the framework's own code on the shim's
# drawing and window stubs, with the resource singletons and renderers they
# meet replaced by the stand-ins in FuzzFrameworkStubs.cpp (and the picture
# pools' headers by those under shim/skin).
gfx=("$here/FuzzFrameworkStubs.cpp" "$here/shim/shim_gdi.cpp" "$sk/core/CVxObject.cpp"
     "$sk/core/VxAttrValue.cpp" "$sk/render/CVxBitmap.cpp" "$sk/render/VxImageRender.cpp")
skins=("$sk/skins/VxSkinTable.cpp" "$sk/skins/CVxSkinBase.cpp" "$sk/skins/CVxPngSkin.cpp"
       "$sk/skins/CVxNormalPngSkin.cpp" "$sk/skins/CVxJpgSkin.cpp" "$sk/skins/CVxNormalJPGSkin.cpp"
       "$sk/skins/CVxImageSkin.cpp" "$sk/skins/CVxSkinImgFrame.cpp" "$sk/skins/CVxSkinButton.cpp"
       "$sk/skins/CVxSkinImgHorzExtend.cpp" "$sk/skins/CVxSkinGradation.cpp"
       "$sk/skins/VxSkinPieces.cpp")
layout=("$sk/host/VxLayout.cpp" "$sk/layout/VxLayerInfo.cpp" "$sk/layout/VxWindowLayout.cpp"
        "$sk/layout/VxPosition.cpp" "$sk/layout/VxSizing.cpp" "$sk/layout/VxContentSize.cpp"
        "$sk/layout/VxLayoutParam.cpp" "$sk/layout/VxLinearFlow.cpp" "$sk/element/CVxWindow.cpp"
        "$sk/element/CVxDialog.cpp" "$sk/element/VxElementFactory.cpp"
        "$sk/element/VxHandleRegistry.cpp" "$sk/element/VxLinearLayout.cpp"
        "$sk/style/VxStyle.cpp" "$sk/style/VxStyleTable.cpp" "$sk/resources/VxString.cpp"
        "$sk/render/VxDcScope.cpp" "$sk/render/VxTextRectFix.cpp")
for f in "$sk"/controls/*.cpp; do
  case $f in */CVxControlCreator.cpp|*/VxThemePainter.cpp) ;; *) layout+=("$f") ;; esac
done

targets=()
declare -A objects=()  # object -> source
ninja_file=$out/build.ninja.new
obj_of() { echo "obj/$(echo "${1#"$root"/}" | sed "s|^$out/||; s|/|_|g").o"; }
{
  echo "# Written by tests/fuzz/build.sh; do not edit."
  echo "cxx = $cxx"
  echo "flags = $flags"
  echo "rule cxx"
  echo "  command = \$cxx \$flags \$extra -fsanitize=fuzzer-no-link -MMD -MF \$out.d -c \$in -o \$out"
  echo "  depfile = \$out.d"
  echo "  deps = gcc"
  echo "  description = CXX \$in"
  echo "rule link"
  echo "  command = \$cxx \$flags -fsanitize=fuzzer \$in -o \$out"
  echo "  description = LINK \$out"
} > "$ninja_file"
target() {  # name sources...
  local name=$1; shift; local objs=() src obj
  for src in "$@"; do
    obj=$(obj_of "$src")
    objs+=("$obj")
    if [ -z "${objects[$obj]:-}" ]; then
      objects[$obj]=$src
      echo "build $obj: cxx $src" >> "$ninja_file"
      [ "$src" = "$here/FuzzLayout.cpp" ] &&
        echo "  extra = -DFUZZ_SKIN_DIR=\\\"$root/resources/skin\\\"" >> "$ninja_file"
    fi
  done
  echo "build $name: link ${objs[*]}" >> "$ninja_file"
  targets+=("$name")
}
target fuzz_pos "$here/FuzzPos.cpp" "$sk/layout/VxPosition.cpp" "${common[@]}"
target fuzz_dpi_settings "$here/FuzzDpiSettings.cpp" "$sk/resources/VxDpiConfigText.cpp" \
  "$sk/resources/VxProfileText.cpp" "${common[@]}"
target fuzz_strings "$here/FuzzStrings.cpp" "$sk/resources/VxString.cpp" "$here/FuzzStubs.cpp" \
  "${common[@]}" "${tx[@]}"
target fuzz_styles "$here/FuzzStyles.cpp" "$sk/style/VxStyleTable.cpp" "$sk/style/VxStyle.cpp" \
  "$sk/core/VxAttrValue.cpp" "$sk/core/CVxObject.cpp" "$here/FuzzStubs.cpp" "${common[@]}" "${tx[@]}"
target fuzz_richtext "$here/FuzzRichText.cpp" "$sk/richtext/VxRichTextLayout.cpp" \
  "$sk/richtext/VxRichFlow.cpp" "$sk/core/VxAttrValue.cpp" "${common[@]}" "${tx[@]}"
target fuzz_skins "$here/FuzzSkins.cpp" "${skins[@]}" "${gfx[@]}" "$here/FuzzStubs.cpp" \
  "${common[@]}" "${tx[@]}"
target fuzz_layout "$here/FuzzLayout.cpp" "${layout[@]}" "${skins[@]}" "${gfx[@]}" \
  "$here/FuzzStubs.cpp" "${common[@]}" "${tx[@]}"
echo "default ${targets[*]}" >> "$ninja_file"
# A new file only when the build changed, so that ninja keeps its state.
if cmp -s "$ninja_file" "$out/build.ninja"; then rm "$ninja_file"; else mv "$ninja_file" "$out/build.ninja"; fi
ninja -C "$out"

if [ "$smoke" = 1 ]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
  seconds=${TORVA_FUZZ_SECONDS:-5}
  mkdir -p "$out/crashes"
  for t in "${targets[@]}"; do
    mkdir -p "$out/corpus/$t"
    # A generous per-input limit: a loaded machine must not turn into a
    # reported hang; a real one still fails.
    if ! "$out/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 \
        -artifact_prefix="$out/crashes/$t-" "$out/corpus/$t" "$here/seeds/$t" \
        > "$out/$t.log" 2>&1; then
      tail -n 60 "$out/$t.log" >&2
      echo "fuzz target $t failed: the input is under $out/crashes/, the log is $out/$t.log" >&2
      exit 1
    fi
    echo "$t: $(grep -E '^#[0-9]+' "$out/$t.log" | tail -1)"
  done
fi
