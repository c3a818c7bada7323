#!/bin/sh
# Compiles the locales the code-set tests run under into one folder (LOCPATH).
#   make_test_locales.sh DIR
# Needs localedef and the locale sources of Debian's `locales` package.
set -eu
dir=$1
mkdir -p "$dir"
make_locale() {  # input charmap name
  # -c writes the locale even when the sources draw warnings; the files are
  # checked below instead of the exit code.
  localedef -c -i "$1" -f "$2" "$dir/$3" >/dev/null 2>&1 || true
  if [ ! -f "$dir/$3/LC_CTYPE" ]; then
    echo "make_test_locales: could not build $3 (install the 'locales' package)" >&2
    exit 1
  fi
}
make_locale C UTF-8 C.UTF-8
make_locale en_US CP1252 en_US.CP1252
make_locale zh_CN GBK zh_CN.GBK
make_locale zh_CN GB18030 zh_CN.GB18030
