#pragma once
// An object of a level that can put itself back into its starting state; it
// registers with the level's RespawnManager.
class IResetState {
public:
    virtual ~IResetState() = default;
    virtual void Reset() = 0;
};
