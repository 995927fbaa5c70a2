#!/usr/bin/env bash
# Builds the native fuzz targets of the skin framework's parsers with clang's
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, on the small
# Win32 shim in shim/. TinyXML comes from the bootstrap's source cache, built
# the way the product builds it (without its STL mode).
#   tests/fuzz/build.sh [out-dir]          (default build/fuzz)
#   tests/fuzz/build.sh --smoke [out-dir]  builds, then runs each target briefly
set -euo pipefail
smoke=0
if [ "${1:-}" = "--smoke" ]; then smoke=1; shift; fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/build/fuzz}
cache=${TORVA_DEPS_CACHE:-/var/cache/torva-deps}
cxx=${CXX_FUZZ:-clang++}
txsrc=$(ls -d "$cache"/src/tinyxml-*/tree 2>/dev/null | head -1)
[ -n "$txsrc" ] || { echo "no TinyXML source under $cache/src (run scripts/bootstrap.sh)" >&2; exit 1; }
mkdir -p "$out/tinyxml" "$out/obj"
cp "$txsrc"/tiny*.cpp "$txsrc"/tiny*.h "$out/tinyxml/"
# Debian's header forces TIXML_USE_STL on; take that back out, as the product does.
awk 'done == 0 && /^#ifndef TIXML_USE_STL/ {skip = 1}
     skip && /^#endif/ {skip = 0; done = 1; next}
     !skip' "$txsrc/tinyxml.h" > "$out/tinyxml/tinyxml.h"

flags=(-std=c++17 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=undefined -I"$here/shim" -I"$root/src" -I"$out/tinyxml")
# Objects are rebuilt when their source or any shim header is newer.
newest_shim=$(ls -t "$here"/shim/*.h "$here"/shim/*/*/*.h "$here"/*.h | head -1)
compile() {  # source -> object (cached by name)
  local src=$1 obj="$out/obj/$(echo "$1" | sed "s|$root/||; s|/|_|g").o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ "$newest_shim" -nt "$obj" ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj"
  fi
  echo "$obj"
}
link() {  # name sources...
  local name=$1; shift; local objs=()
  for f in "$@"; do objs+=("$(compile "$f")"); done
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "${objs[@]}" -o "$out/$name"
  echo "built $out/$name"
}
sk=$root/src/skin; b=$root/src/base
tx=("$out"/tinyxml/tinyxml.cpp "$out"/tinyxml/tinyxmlparser.cpp "$out"/tinyxml/tinyxmlerror.cpp "$out"/tinyxml/tinystr.cpp)
common=("$here/shim/shim.cpp" "$b/StringConv.cpp")
link fuzz_pos "$here/FuzzPos.cpp" "$sk/layout/VxPosition.cpp" "${common[@]}"
link fuzz_dpi_settings "$here/FuzzDpiSettings.cpp" "$sk/resources/VxDpiConfigText.cpp" \
  "$sk/resources/VxProfileText.cpp" "${common[@]}"
link fuzz_strings "$here/FuzzStrings.cpp" "$sk/resources/VxString.cpp" "$here/FuzzStubs.cpp" \
  "${common[@]}" "${tx[@]}"
link fuzz_styles "$here/FuzzStyles.cpp" "$sk/style/VxStyleTable.cpp" "$sk/style/VxStyle.cpp" \
  "$sk/style/VxAttrValue.cpp" "$sk/element/CVxObject.cpp" "$here/FuzzStubs.cpp" "${common[@]}" "${tx[@]}"
link fuzz_richtext "$here/FuzzRichText.cpp" "$sk/richtext/VxRichTextLayout.cpp" \
  "$sk/richtext/VxRichFlow.cpp" "$sk/style/VxAttrValue.cpp" "${common[@]}" "${tx[@]}"
# The skin and layout loaders: the framework's own code on the shim's
# drawing and window stubs, with the resource singletons and renderers they
# meet replaced by the stand-ins in FuzzFrameworkStubs.cpp (and the picture
# pools' headers by those under shim/skin).
gfx=("$here/FuzzFrameworkStubs.cpp" "$here/shim/shim_gdi.cpp" "$sk/element/CVxObject.cpp"
     "$sk/style/VxAttrValue.cpp" "$sk/render/CVxBitmap.cpp" "$sk/render/VxImageRender.cpp")
skins=("$sk/skins/VxSkinTable.cpp" "$sk/skins/CVxSkinBase.cpp" "$sk/skins/CVxPngSkin.cpp"
       "$sk/skins/CVxNormalPngSkin.cpp" "$sk/skins/CVxJpgSkin.cpp" "$sk/skins/CVxNormalJPGSkin.cpp"
       "$sk/skins/CVxImageSkin.cpp" "$sk/skins/CVxSkinImgFrame.cpp" "$sk/skins/CVxSkinButton.cpp"
       "$sk/skins/CVxSkinImgHorzExtend.cpp" "$sk/skins/CVxSkinGradation.cpp"
       "$sk/skins/VxSkinPieces.cpp" "$sk/skins/VxBmpPool.cpp")
link fuzz_skins "$here/FuzzSkins.cpp" "${skins[@]}" "${gfx[@]}" "$here/FuzzStubs.cpp" \
  "${common[@]}" "${tx[@]}"
layout=("$sk/layout/VxLayout.cpp" "$sk/layout/VxLayerInfo.cpp" "$sk/layout/VxWindowLayout.cpp"
        "$sk/layout/VxPosition.cpp" "$sk/layout/VxSizing.cpp" "$sk/layout/VxContentSize.cpp"
        "$sk/layout/VxLayoutParam.cpp" "$sk/layout/VxLinearFlow.cpp" "$sk/element/CVxWindow.cpp"
        "$sk/element/CVxDialog.cpp" "$sk/element/VxElementFactory.cpp"
        "$sk/element/VxHandleRegistry.cpp" "$sk/element/VxLinearLayout.cpp"
        "$sk/style/VxStyle.cpp" "$sk/style/VxStyleTable.cpp" "$sk/resources/VxString.cpp"
        "$sk/render/VxDcScope.cpp" "$sk/render/VxTextRectFix.cpp")
for f in "$sk"/controls/*.cpp; do
  case $f in */CVxControlCreator.cpp|*/VxThemePainter.cpp) ;; *) layout+=("$f") ;; esac
done
flags+=(-DFUZZ_SKIN_DIR="\"$root/resources/skin\"")
link fuzz_layout "$here/FuzzLayout.cpp" "${layout[@]}" "${skins[@]}" "${gfx[@]}" \
  "$here/FuzzStubs.cpp" "${common[@]}" "${tx[@]}"

if [ "$smoke" = 1 ]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
  for t in fuzz_pos fuzz_dpi_settings fuzz_strings fuzz_styles fuzz_richtext fuzz_skins fuzz_layout; do
    mkdir -p "$out/corpus/$t"
    "$out/$t" -runs=20000 -timeout=1 -rss_limit_mb=1024 "$out/corpus/$t" "$here/seeds/$t" 2>&1 | tail -1
  done
fi
