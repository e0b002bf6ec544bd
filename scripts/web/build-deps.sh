#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, FreeType, SDL2_ttf, FriBidi, SQLite) for
# WebAssembly from Debian's source packages, and keeps them in a cache. Each is cut to what the game
# uses, since every byte of them is downloaded by each new player: SDL2 without the subsystems a
# page has no use for (joysticks, haptics, sensors, power, locale) and without the blitters of
# surfaces the game never has (palettes, RLE, YUV); FreeType with the TrueType driver alone (the
# game's fonts are TrueType); SQLite without JSON, UTF-16 and the C API the store does not call.
#
# The sources come from `apt-get source` through a private apt configuration (its own sources
# list, state and cache folders), so the system's apt sources stay untouched and no root is
# needed for the download. The cache folder is keyed by the source versions, emcc's version and
# this script's hash: a second run with the same key only prints the prefix.
#
# Usage: scripts/web/build-deps.sh        (prints the install prefix on its last line)
# Env:   GRUMKIN_WEB_DEPS  cache root (default: build-web-deps/ in the repository)
#        GRUMKIN_WEB_JOBS  parallel jobs (default: every core)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
cache_root="${GRUMKIN_WEB_DEPS:-$repo/build-web-deps}"
jobs="${GRUMKIN_WEB_JOBS:-$(nproc)}"
log() { echo "build-deps: $*" >&2; }

# shellcheck source=packages.sh
. "$here/packages.sh"
ensure_packages "${web_deps_packages[@]}"
# The optimising link runs Debian's packaged Node modules.
export NODE_PATH=/usr/share/nodejs

# The mirror the system already uses for this release, whether its sources name the release by its
# codename or as "stable" (first match), else Debian's own.
codename="$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")"
codename="${codename:-bookworm}"
mirror="$(
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:\/\//) { u = $i; s = $(i + 1); break }
                         if (s == suite || s == "stable") print u }' suite="$codename"
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
           { u = ""; s = ""; t = ""
             for (i = 1; i <= NF; i++) {
               if ($i ~ /^URIs:/) { split($i, a, " "); u = a[2] }
               if ($i ~ /^Suites:/) s = " " $i " "
               if ($i ~ /^Types:/) t = $i }
             if (t ~ /deb/ && (s ~ (" " suite " ") || s ~ / stable /) && u ~ /^https?:\/\//) print u }' suite="$codename" "$f"
    done
  } | { grep -v -- '-security' || true; } | head -n 1
)"
if [ -z "$mirror" ]; then
  mirror=http://deb.debian.org/debian
  log "no Debian mirror for $codename in the apt sources; using $mirror"
fi

apt_dir="$cache_root/apt"
mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
  > "$apt_dir/etc/sources.list"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
  -o "Dir::State=$apt_dir/state"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=/var/lib/dpkg/status"
)

packages=(libsdl2 freetype libsdl2-ttf fribidi sqlite3)
version_of() {
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}
versions=""
if ! versions="$(for p in "${packages[@]}"; do v="$(version_of "$p")"; [ -n "$v" ] || exit 1; echo "$p=$v"; done)"; then
  log "fetching the source index from $mirror"
  apt-get "${apt_opts[@]}" update >&2
  versions="$(for p in "${packages[@]}"; do v="$(version_of "$p")"; [ -n "$v" ] || { log "no source package $p"; exit 1; }; echo "$p=$v"; done)"
fi

key="$( { echo "$versions"; emcc --version | head -n 1; sha256sum "$0" | cut -d' ' -f1; } | sha256sum | cut -c1-16)"
out="$cache_root/$key"
prefix="$out/prefix"
if [ -f "$out/done" ]; then
  ln -sfn "$key" "$cache_root/current"
  log "cached: $out"
  echo "$prefix"
  exit 0
fi

start=$(date +%s)
rm -rf "$out"
src="$out/src"
mkdir -p "$src" "$prefix"
log "building into $out"
# shellcheck disable=SC2046
(cd "$src" && apt-get "${apt_opts[@]}" source $(echo "$versions") >"$out/apt-source.log" 2>&1) ||
  { cat "$out/apt-source.log" >&2; exit 1; }
srcdir() { find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

# Compiled as LLVM bitcode, so the game's link optimises them with its own code (-flto): what the game
# never calls is dropped across the libraries' files, and their settings fold into the code.
flags="-Oz -flto"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
cmake_build() {  # name source-dir [cmake options...]
  local name="$1" dir="$2"; shift 2
  log "$name"
  {
    emcmake cmake -S "$dir" -B "$out/build/$name" "${cmake_common[@]}" "$@" &&
      cmake --build "$out/build/$name" -j "$jobs" &&
      cmake --install "$out/build/$name"
  } >"$out/$name.log" 2>&1 || { tail -n 40 "$out/$name.log" >&2; log "$name failed (log: $out/$name.log)"; exit 1; }
}

# The page's surfaces are 32-bit (the window's XRGB8888, the textures' ARGB8888 and ABGR8888): the
# blitters, line and rectangle blenders SDL picks for 8-bit and 16-bit destinations are never chosen,
# so their choice is taken out and the code goes with it (SDL then reports such a format unsupported,
# or blits it the slow generic way).
sdl_src="$(srcdir libsdl2)/src"
sed -i -E 's/return SDL_BlendLine_(RGB555|RGB565|RGB2);/return NULL;/' "$sdl_src/render/software/SDL_blendline.c"
sed -i -E 's/return SDL_Blend(FillRect|Point)_(RGB555|RGB565)\(.*\);/return SDL_Unsupported();/' \
  "$sdl_src/render/software/SDL_blendfillrect.c" "$sdl_src/render/software/SDL_blendpoint.c"
sed -i -E 's/(blitfun = |return )(BlitNto1|BlitNto1Key|Blit_RGB888_index8|Blit_RGB101010_index8);/\1NULL;/' "$sdl_src/video/SDL_blit_N.c"
sed -i -E 's/return (BlitNto1PixelAlpha|BlitNto1SurfaceAlpha|BlitNto1SurfaceAlphaKey);/return NULL;/' "$sdl_src/video/SDL_blit_A.c"
cmake_build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_TESTS=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
  -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_OFFSCREEN=OFF \
  -DSDL_DUMMYVIDEO=OFF -DSDL_DISKAUDIO=OFF \
  -DCMAKE_C_FLAGS="$flags -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_YUV=0 -DSDL_HAVE_BLIT_N_RGB565=0"
# The modules FreeType registers are the ones linked: TrueType glyphs (sfnt, truetype), the light
# hinting the game asks for (autofit) and the anti-aliased rasterizer (smooth).
cat >"$(srcdir freetype)/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
# The game's fonts carry no hinting instructions, no bitmaps, colours or variations, and come as
# plain TrueType files whose character maps are of formats 4 and 12 (scripts/web/subset_fonts.py
# writes them so): the code for the rest is left out.
for option in TT_CONFIG_OPTION_BYTECODE_INTERPRETER TT_CONFIG_OPTION_SUBPIXEL_HINTING FT_CONFIG_OPTION_USE_ZLIB \
  FT_CONFIG_OPTION_USE_LZW TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_EMBEDDED_BITMAPS \
  TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_BDF FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_INCREMENTAL \
  FT_CONFIG_OPTION_POSTSCRIPT_NAMES AF_CONFIG_OPTION_CJK AF_CONFIG_OPTION_INDIC TT_CONFIG_CMAP_FORMAT_0 \
  TT_CONFIG_CMAP_FORMAT_2 TT_CONFIG_CMAP_FORMAT_6 TT_CONFIG_CMAP_FORMAT_8 TT_CONFIG_CMAP_FORMAT_10 \
  TT_CONFIG_CMAP_FORMAT_13 TT_CONFIG_CMAP_FORMAT_14; do
  sed -i -E "s|^#define[ \t]+$option([ \t].*)?$|/* $option: left out */|" \
    "$(srcdir freetype)/include/freetype/config/ftoption.h"
done
cmake_build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

# FriBidi ships its generated tables, so only the library is compiled.
log fribidi
fribidi_src="$(srcdir fribidi)"
(
  cd "$fribidi_src"
  emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" --enable-static --disable-shared \
    CFLAGS="$flags" &&
    emmake make -C lib -j "$jobs" &&
    emmake make -C lib install &&
    emmake make install-pkgconfigDATA
) >"$out/fribidi.log" 2>&1 || { tail -n 40 "$out/fribidi.log" >&2; log "fribidi failed"; exit 1; }

# SQLite: the amalgamation is generated by a native configure, then compiled once with emcc. The
# parts of SQL the store never uses are left out of the parser too (the amalgamation is generated with
# them): triggers, ALTER TABLE, virtual tables, ANALYZE, EXPLAIN, REINDEX, foreign keys, generated
# columns, window functions; and the parts it never writes either: views, common table expressions,
# compound selects, VACUUM and auto-vacuum, AUTOINCREMENT, temporary tables, blob literals,
# date and time functions, automatic indexes and the planner's LIKE, OR, BETWEEN and transfer
# shortcuts.
sqlite_omit="-DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_ALTERTABLE -DSQLITE_OMIT_VIRTUALTABLE -DSQLITE_OMIT_ANALYZE
  -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_FOREIGN_KEY
  -DSQLITE_OMIT_GENERATED_COLUMNS -DSQLITE_OMIT_TRACE
  -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_CTE -DSQLITE_OMIT_COMPOUND_SELECT
  -DSQLITE_OMIT_VACUUM -DSQLITE_OMIT_AUTOVACUUM -DSQLITE_OMIT_AUTOINCREMENT
  -DSQLITE_OMIT_TEMPDB -DSQLITE_OMIT_BLOB_LITERAL -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_LOCALTIME
  -DSQLITE_OMIT_AUTOMATIC_INDEX -DSQLITE_OMIT_LIKE_OPTIMIZATION -DSQLITE_OMIT_OR_OPTIMIZATION
  -DSQLITE_OMIT_BETWEEN_OPTIMIZATION -DSQLITE_OMIT_XFER_OPT -DSQLITE_OMIT_TCL_VARIABLE
  -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_OMIT_CASE_SENSITIVE_LIKE_PRAGMA"
log sqlite3
sqlite_src="$(srcdir sqlite3)"
(
  mkdir -p "$out/build/sqlite-native" && cd "$out/build/sqlite-native" &&
    "$sqlite_src/configure" --disable-tcl --disable-readline >/dev/null &&
    make -j "$jobs" sqlite3.c OPTS="$(echo $sqlite_omit)" &&
    emcc $flags $sqlite_omit -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
      -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 \
      -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE \
      -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_DESERIALIZE \
      -DSQLITE_UNTESTABLE -DSQLITE_MAX_EXPR_DEPTH=0 -c sqlite3.c -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$prefix/include/"
) >"$out/sqlite3.log" 2>&1 || { tail -n 40 "$out/sqlite3.log" >&2; log "sqlite3 failed"; exit 1; }

rm -rf "$src" "$out/build"
echo "$versions" >"$out/versions"
elapsed=$(( $(date +%s) - start ))
echo "$elapsed" >"$out/build-seconds"
touch "$out/done"
ln -sfn "$key" "$cache_root/current"
# Builds of other keys are stale: other versions, or an older script.
find "$cache_root" -mindepth 1 -maxdepth 1 -type d ! -name apt ! -name "$key" -exec rm -rf {} +
log "built in ${elapsed}s: $out"
echo "$prefix"
