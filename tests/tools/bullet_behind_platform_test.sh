# Nothing above the physics platform layer names Bullet: the game hands the layer our own
# vectors, rotations and poses, and the layer alone speaks Bullet.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
found=$(grep -rlE 'btVector3|btQuaternion|btTransform|btRigidBody|btBulletDynamicsCommon' src --include=*.cpp --include=*.h |
    grep -v '^src/platform/physics/')
if [ -n "$found" ]; then
    echo "Bullet named above the physics platform layer:"
    echo "$found"
    exit 1
fi
echo "nothing above the platform layer names Bullet"
