#pragma once

#include "FactoryPatch.h"

#include <vector>

/** One factory preset: its metadata as the save form holds it, and how it is
    voiced. A preset with a source note is imported from that synthesised
    note first (SourceNotes.h), then voiced on top. */
struct FactoryRecipe
{
    const char* name;
    const char* type;
    std::vector<const char*> genres;
    const char* description;
    void (*voice) (FactoryPatch&);
    const char* sourceNote = nullptr;
};

// Shorthands the recipes share: engine shapes, filter types and effect modules by name.
namespace factoryvoice
{
enum Shape { saw = 0, square, triangle, rect, noise, sine, wave, draw };
enum FilterType { lp = 0, bp, hp, comb, ladder, diode, formant, notch, phaser, reso };
using Source = tarvol::SourceType;
} // namespace factoryvoice

/** The recipes, grouped by TYPE. */
std::vector<FactoryRecipe> bassAndLeadRecipes();
std::vector<FactoryRecipe> padAndKeysRecipes();
std::vector<FactoryRecipe> stringsAndPercussiveRecipes();
std::vector<FactoryRecipe> sequenceAndTextureRecipes();
std::vector<FactoryRecipe> sfxAndTemplateRecipes();
