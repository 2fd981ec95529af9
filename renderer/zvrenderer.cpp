#include "renderer/zvrenderer.h"

zvrenderer::zvrenderer(int32 kind) : renderer_kind(kind) {}

zvrenderer::~zvrenderer() = default;
