# The game's built libraries against their layers: no library's objects call a function or
# use a variable that only a library it may not use defines (the include check misses those).
# The build runs it before it links the game, a test or a tool scene (quillmor_link_check).
# $1: the build's src/ folder, with layers.txt and the libquillmor_*.a the build made.
set -uo pipefail
export LC_ALL=C  # one collation for sort and join
folder=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "symbol library" for every strong definition (not the inline and template copies every user has).
: >"$work/defined"
while read -r kind layer _; do
    [ "$kind" = layer ] && [ -f "$folder/lib$layer.a" ] || continue
    nm -g --defined-only "$folder/lib$layer.a" 2>/dev/null |
        awk -v layer="$layer" 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3, layer }' >>"$work/defined"
done <"$folder/layers.txt"
sort -u "$work/defined" -o "$work/defined"
[ -s "$work/defined" ] || { echo "FAIL no library with symbols in $folder"; exit 1; }

problems=0
while read -r kind layer allowed; do
    [ "$kind" = layer ] && [ -f "$folder/lib$layer.a" ] || continue
    nm -u "$folder/lib$layer.a" 2>/dev/null | awk 'NF == 2 { print $2 }' | sort -u >"$work/needed"
    # Needed symbols defined by our libraries, none of them one this library may use.
    join "$work/needed" "$work/defined" | awk -v allowed=" $allowed " '
        { owners[$1] = owners[$1] " " $2; if (index(allowed, " " $2 " ")) ok[$1] = 1 }
        END { for (s in owners) if (!ok[s]) print s, "of" owners[s] }' >"$work/upward"
    while read -r symbol rest; do
        echo "FAIL $layer uses $(echo "$symbol" | c++filt) $rest"
        problems=$((problems + 1))
    done <"$work/upward"
done <"$folder/layers.txt"
[ $problems -eq 0 ] && echo "ok every library uses only the layers below it"
[ $problems -eq 0 ]
