# Sourced by .ci/test-in-chroot: makes a Debian chroot fit to build and test in, and takes it
# down again.
# shellcheck shell=bash

# The URI of the Debian archive that apt uses on this machine: the source of the release's own
# suite, in /etc/apt/sources.list or sources.list.d (one-line or deb822 form).
debian_archive() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "no release codename in /etc/os-release" >&2; return 1; }
  local f lists=() stanzas=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -f "$f" ]; then lists+=("$f"); fi
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$f" ]; then stanzas+=("$f"); fi
  done
  local uri
  uri=$(
    {
      [ ${#lists[@]} -eq 0 ] || awk -v want="$codename" '
        $1 == "deb" {
          i = 2
          if ($i ~ /^\[/) while ($i !~ /\]$/) i++
          if ($i ~ /^\[/ || $i ~ /\]$/) i++
          if ($(i + 1) == want) { print $i; exit }
        }' "${lists[@]}" 2>/dev/null
      # deb822: a stanza ends at a blank line (and so at each file's end); its fields come in any
      # order.
      for f in "${stanzas[@]}"; do cat "$f"; echo; done | awk -v want="$codename" '
        function check() {
          if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " want " ") && enabled != "no") {
            split(uris, u, " "); print u[1]; exit
          }
          types = uris = suites = enabled = ""
        }
        /^[ \t]*$/ { check(); next }
        /^[ \t]*#/ { next }
        { key = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
        key == "types:" { types = $0 }
        key == "uris:" { uris = $0 }
        key == "suites:" { suites = $0 }
        key == "enabled:" { enabled = tolower($0) }'
    } | head -n1
  )
  [ -n "$uri" ] || { echo "no source for Debian $codename in /etc/apt/sources.list*" >&2; return 1; }
  echo "$uri"
}

# Mounts under ROOT what programs inside need: /proc, /sys (read-only), a /dev of its own (the
# usual device nodes on a tmpfs, a new devpts instance, a tmpfs /dev/shm), and a tmpfs each on
# /run (with /run/user and /run/lock) and /tmp. Nothing of the host's /dev is bound in, so a
# remove of ROOT can never reach the host's devices.
chroot_mount() {
  local root=$1
  mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
  mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
  mount -t tmpfs -o mode=755,nosuid,size=16m tmpfs "$root/dev"
  local node name major minor
  for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor"
  done
  ln -s pts/ptmx "$root/dev/ptmx"
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  mount -t tmpfs -o mode=755,nosuid,nodev tmpfs "$root/run"
  mkdir -m 755 "$root/run/user"
  mkdir -m 1777 "$root/run/lock"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
}

# The mount points at or under ROOT, deepest first.
chroot_mounts() {
  local root
  root=$(realpath -m "$1")
  # Field 5 of mountinfo is the mount point, with blanks and backslashes written as octal.
  awk '{ print $5 }' /proc/self/mountinfo | while IFS= read -r point; do
    point=$(printf '%b' "$point")
    if [ "$point" = "$root" ] || [[ $point == "$root"/* ]]; then echo "$point"; fi
  done | sort -r -u
}

# Ends every process whose root is ROOT (TERM, then KILL after 5 s), then unmounts everything at
# or under it, lazily where a plain unmount fails. Fails if a mount is left.
chroot_unmount() {
  local root pids pid link tries i alive
  root=$(realpath -m "$1")
  for tries in 1 2; do
    pids=()
    for link in /proc/[0-9]*/root; do
      pid=${link#/proc/}
      pid=${pid%/root}
      [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && pids+=("$pid")
    done
    [ ${#pids[@]} -gt 0 ] || break
    if [ "$tries" -eq 1 ]; then
      kill -TERM "${pids[@]}" 2>/dev/null || true
      for ((i = 0; i < 50; i++)); do
        alive=0
        for pid in "${pids[@]}"; do
          if [ -e "/proc/$pid" ]; then alive=1; fi
        done
        [ "$alive" -eq 1 ] || break
        sleep 0.1
      done
    else
      kill -KILL "${pids[@]}" 2>/dev/null || true
      sleep 0.5
    fi
  done
  local point
  while IFS= read -r point; do
    umount "$point" 2>/dev/null || umount -l "$point" || true
  done < <(chroot_mounts "$root")
  if [ -n "$(chroot_mounts "$root")" ]; then
    echo "still mounted under $root:" >&2
    chroot_mounts "$root" >&2
    return 1
  fi
}
