#pragma once
// The effect templates of the round and their animations.
namespace bolubo {

class EffectManager;

// Registers the eight kinds of effect (five chain bursts among them) and hands their template
// names to the manager.
void RegisterEffectTemplates(EffectManager& manager);

}  // namespace bolubo
