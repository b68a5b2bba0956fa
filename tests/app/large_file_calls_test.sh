#!/usr/bin/env bash
# The programs of a 32-bit build call the C library's 64-bit file functions
# (stat64, open64, ...): the 32-bit ones fail with EOVERFLOW on a file whose
# size or inode number needs more than 32 bits. large_file_calls_test.sh PROGRAM...
set -euo pipefail
# glibc's functions that take or give a file offset, a size or an inode
# number in 32 bits when _FILE_OFFSET_BITS is not 64.
small_offset_calls='^(creat|open|openat|fopen|freopen|tmpfile|mkstemp|mkstemps|mkostemp|mkostemps|lseek|fseeko|ftello|fgetpos|fsetpos|pread|pwrite|preadv|pwritev|truncate|ftruncate|stat|fstat|lstat|fstatat|__xstat|__fxstat|__lxstat|__fxstatat|statfs|fstatfs|statvfs|fstatvfs|readdir|readdir_r|scandir|scandirat|alphasort|versionsort|glob|globfree|ftw|nftw|mmap|fallocate|posix_fallocate|posix_fadvise|lockf|fcntl|sendfile|getrlimit|setrlimit|prlimit|getdirentries|fts_open|fts_read|fts_children|fts_set|fts_close)$'
status=0
for program in "$@"; do
  class=$(LC_ALL=C readelf -h "$program" | sed -n 's/^ *Class: *//p')
  [ "$class" = ELF32 ] || { echo "$program: $class, not a 32-bit program"; exit 1; }
  # The undefined symbols, without their version: "stat@GLIBC_2.33 (2)" is stat.
  calls=$(LC_ALL=C readelf --dyn-syms -W "$program" |
    awk '$7 == "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }' | sort -u)
  [ -n "$calls" ] || { echo "$program: no calls into shared libraries found"; exit 1; }
  small=$(grep -E "$small_offset_calls" <<<"$calls" || true)
  if [ -n "$small" ]; then
    echo "$(basename "$program") calls 32-bit file-offset functions:" $small
    status=1
  else
    echo "$(basename "$program"): $(grep -c 64 <<<"$calls") calls of the 64-bit kind, none of the 32-bit"
  fi
done
exit "$status"
