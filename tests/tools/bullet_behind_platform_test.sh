# Bullet stays behind the physics platform layer: nothing above it includes a Bullet header or
# names a Bullet type (the game hands the layer our own vectors, rotations and poses), and the
# layer's public headers name none either; only its sources and private headers speak Bullet.
# The layer's own tests, which look inside it, are the one exception.
# $1: the build's list of the layers (src/layers.txt), which names the private headers.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
manifest=$1
cd "$root"
failures=0
bullet_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](bullet/|LinearMath/|BulletCollision/|BulletDynamics/|BulletSoftBody/|btBullet)'
bullet_name='\bbt[A-Z][A-Za-z0-9_]*'

above=$(find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' \) |
    grep -v -e '^src/platform/physics/' -e '^tests/platform/physics/' | sort)
found=$(echo "$above" | xargs grep -lE -e "$bullet_include" -e "$bullet_name")
if [ -n "$found" ]; then
    echo "FAIL Bullet included or named above the physics platform layer:"
    echo "$found"
    failures=$((failures + 1))
fi

[ -s "$manifest" ] || { echo "FAIL no layer list at $manifest"; exit 1; }
private=$(awk '$1 == "private" && $2 == "quillmor_platform_physics" { print "src/" $3 }' "$manifest" | sort)
[ -n "$private" ] || { echo "FAIL the layer list names no private header of the physics layer"; exit 1; }
public=$(ls src/platform/physics/*.h | sort | comm -23 - <(echo "$private"))
found=$(echo "$public" | xargs grep -lE -e "$bullet_include" -e "$bullet_name")
if [ -n "$found" ]; then
    echo "FAIL Bullet included or named in a public header of the physics platform layer:"
    echo "$found"
    failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "nothing above the platform layer, nor its public headers, names Bullet"
[ $failures -eq 0 ]
