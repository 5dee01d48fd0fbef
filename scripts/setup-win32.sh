#!/usr/bin/env bash
# Installs what the 32-bit Windows build needs and builds its libraries.
#
#   - the i386 architecture, the mingw-w64 i686 toolchain (posix threads),
#     Wine (wine, wine32) and zlib for mingw, from Debian's packages;
#   - SQLite, pugixml, GoogleTest, GEOS, libjpeg-turbo and curl (Schannel),
#     built with that toolchain from Debian's source packages (apt-get source,
#     after adding a deb-src entry) into a cache folder: KX_WIN32_DEPS, by
#     default ~/.cache/kartix-win32;
#   - for what runs under Wine on machines that cannot run 32-bit programs
#     (the platform layer's tests, the substitute host with the plug-ins):
#     the x86_64 toolchain, 64-bit Wine (wine64) and the same libraries for
#     x86_64 (prefix-x86_64 in the same cache folder).
#
# Idempotent: asks apt only when something is missing, and builds a library
# only when its cache folder has no stamp of the same source version.
set -euo pipefail

DEPS=${KX_WIN32_DEPS:-${HOME}/.cache/kartix-win32}
JOBS=${JOBS:-$(nproc)}

. "$(dirname "$0")/packages.sh"

# ---- packages ----
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  apt_lists_changed
  apt_update
fi

# Source packages come from the same suites as the binary ones.
srclist=/etc/apt/sources.list.d/kartix-win32-src.sources
if [ ! -f "$srclist" ]; then
  sed -n '/^Types:/,/^$/p' /etc/apt/sources.list.d/debian.sources \
    | sed 's/^Types: deb$/Types: deb-src/' | $SUDO tee "$srclist" >/dev/null
  apt_lists_changed
  apt_update
fi

packages=(
  gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  libz-mingw-w64-dev
  wine wine32:i386
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix wine64
  dpkg-dev cmake make nasm
  xvfb x11-apps imagemagick
)
install_missing "${packages[@]}"

# ---- libraries from Debian's source packages ----
mkdir -p "$DEPS/src" "$DEPS/prefix" "$DEPS/prefix-x86_64"
CMAKE_DIR=$(cd "$(dirname "$0")/.." && pwd)/cmake

# fetch NAME -> prints the unpacked source folder; apt-get source into the cache.
fetch() {
  local name=$1 version dir
  version=$(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | head -n1)
  dir=$(find "$DEPS/src" -maxdepth 1 -type d -name "${name}-*" | head -n1)
  if [ -z "$dir" ] || [ ! -f "$DEPS/src/${name}.version" ] \
     || [ "$(cat "$DEPS/src/${name}.version")" != "$version" ]; then
    rm -rf "$DEPS/src/${name}"-* "$DEPS/src/${name}"_*
    (cd "$DEPS/src" && apt-get source -q --only-source "$name" >/dev/null)
    echo "$version" >"$DEPS/src/${name}.version"
    dir=$(find "$DEPS/src" -maxdepth 1 -type d -name "${name}-*" | head -n1)
  fi
  echo "$dir"
}

# built NAME: true when the library of the fetched source version is in the prefix.
built() {
  [ -f "$PREFIX/.$1.stamp" ] && [ "$(cat "$PREFIX/.$1.stamp")" = "$(cat "$DEPS/src/$1.version")" ]
}
stamp() { cp "$DEPS/src/$1.version" "$PREFIX/.$1.stamp"; }

cmake_build() {  # cmake_build SOURCE BUILD [options...]  (for $TOOLCHAIN into $PREFIX)
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$build" -j "$JOBS" >/dev/null
  cmake --install "$build" >/dev/null
}

# use_arch i686|x86_64: the toolchain, host triplet and prefix the library
# functions below build with.
use_arch() {
  ARCH=$1
  HOST=$ARCH-w64-mingw32
  if [ "$ARCH" = i686 ]; then
    PREFIX=$DEPS/prefix TOOLCHAIN=$CMAKE_DIR/mingw32.cmake
  else
    PREFIX=$DEPS/prefix-$ARCH TOOLCHAIN=$CMAKE_DIR/mingw64.cmake
  fi
}

# SQLite: Debian's full source tree; its amalgamation (sqlite3.c) is made by
# a native build (once for both architectures), then compiled for Windows as
# one static library.
build_sqlite3() {
  local src b
  src=$(fetch sqlite3)
  built sqlite3 && return 0
  echo "Building SQLite for $HOST"
  b=$DEPS/build/sqlite3
  if [ ! -f "$b/sqlite3.c" ] || [ "$(cat "$b/.version" 2>/dev/null)" != "$(cat "$DEPS/src/sqlite3.version")" ]; then
    rm -rf "$b" && mkdir -p "$b"
    (cd "$b" && "$src/configure" --disable-tcl --disable-readline >/dev/null && make sqlite3.c >/dev/null)
    cp "$DEPS/src/sqlite3.version" "$b/.version"
  fi
  ${HOST}-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE \
    -c "$b/sqlite3.c" -o "$b/sqlite3-$ARCH.o"
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  rm -f "$PREFIX/lib/libsqlite3.a"
  ${HOST}-ar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3-$ARCH.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$PREFIX/include/"
  stamp sqlite3
}

build_pugixml() {
  local src
  src=$(fetch pugixml)
  built pugixml && return 0
  echo "Building pugixml for $HOST"
  cmake_build "$src" "$DEPS/build/pugixml-$ARCH" -DPUGIXML_BUILD_TESTS=OFF
  stamp pugixml
}

build_googletest() {
  local src
  src=$(fetch googletest)
  built googletest && return 0
  echo "Building GoogleTest for $HOST"
  cmake_build "$src" "$DEPS/build/googletest-$ARCH"
  stamp googletest
}

# GEOS, for the substitute host (kxAPI32.dll): its C API as static libraries
# (libgeos_c, libgeos). The longest build here (minutes), hence cached.
build_geos() {
  local src
  src=$(fetch geos)
  built geos && return 0
  echo "Building GEOS for $HOST"
  JOBS=${GEOS_JOBS:-2} cmake_build "$src" "$DEPS/build/geos-$ARCH" \
    -DBUILD_TESTING=OFF -DBUILD_DOCUMENTATION=OFF -DBUILD_BENCHMARKS=OFF \
    -DBUILD_GEOSOP=OFF -DGEOS_BUILD_DEVELOPER=OFF
  stamp geos
}

# libjpeg-turbo (the photo window's JPEG loader): the static libjpeg with its
# SIMD code (nasm), without the TurboJPEG API, Java and the tools' DLLs.
build_libjpeg_turbo() {
  local src
  src=$(fetch libjpeg-turbo)
  built libjpeg-turbo && return 0
  echo "Building libjpeg-turbo for $HOST"
  cmake_build "$src" "$DEPS/build/libjpeg-turbo-$ARCH" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON
  stamp libjpeg-turbo
}

# libcurl (ReportWeb's HTTP client): static (CURL_STATICLIB), HTTP and HTTPS
# only, TLS through Windows' own Schannel; no other TLS library and none of
# libpsl, IDN, brotli, zstd, nghttp2, SSH, LDAP or zlib. Its CMake package
# carries the system libraries it needs (ws2_32, crypt32, bcrypt, ...) to
# every target that links CURL::libcurl.
build_curl() {
  local src
  src=$(fetch curl)
  built curl && return 0
  echo "Building curl for $HOST"
  cmake_build "$src" "$DEPS/build/curl-$ARCH" -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DENABLE_MANUAL=OFF -DHTTP_ONLY=ON -DCURL_DISABLE_LDAP=ON -DCURL_USE_SCHANNEL=ON \
    -DCURL_USE_OPENSSL=OFF -DCURL_USE_MBEDTLS=OFF -DCURL_USE_BEARSSL=OFF -DCURL_USE_WOLFSSL=OFF \
    -DCURL_USE_NSS=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF -DCURL_ZLIB=OFF
  stamp curl
}

# The plug-ins are built 32-bit; everything that runs under wine64 (the
# platform layer's tests, the substitute host with the plug-ins) 64-bit too.
# Arguments name the architectures to build for (default: both).
archs=("$@")
[ ${#archs[@]} -ne 0 ] || archs=(i686 x86_64)
for arch in "${archs[@]}"; do
  use_arch "$arch"
  build_sqlite3
  build_pugixml
  build_googletest
  build_libjpeg_turbo
  build_curl
  build_geos
done
use_arch i686

echo "Windows libraries in $PREFIX"
