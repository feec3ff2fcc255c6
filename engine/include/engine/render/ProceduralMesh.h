#pragma once
// The built-in shapes, centred on the origin, with unit sizes:
// "Box" 1x1x1, "Sphere" diameter 1, "Capsule" height 2 diameter 1 (along y),
// "Cylinder" height 2 diameter 1 (along y), "Cone" height 1 base diameter 1
// (tip up), "Plane" 1x1 in xz facing up, "Coin" a disc of diameter 1 and
// thickness 0.1 facing forward (z).
#include <optional>
#include <string>
#include <vector>

#include "engine/render/MeshData.h"

class ProceduralMesh {
public:
    static MeshData Box();
    static MeshData Sphere(int segments = 24, int rings = 16);
    static MeshData Capsule(int segments = 24, int capRings = 8);
    static MeshData Cylinder(int segments = 24);
    static MeshData Cone(int segments = 24);
    static MeshData Plane();
    static MeshData Coin(int segments = 24);

    // The shape named as in scene files; nothing for an unknown name.
    static std::optional<MeshData> ByName(const std::string& name);
    static const std::vector<std::string>& Names();
};
