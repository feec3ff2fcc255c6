#pragma once
// The menus' kit: rounded panels and buttons (white, so an image's colour
// tints them; sliced by the borders noted in Kit.cpp) and the icons.
#include <functional>
#include <string>
#include <vector>

#include "Picture.h"

struct Recipe {
    std::string file;
    std::function<uigen::Picture()> make;
};

std::vector<Recipe> KitRecipes();
