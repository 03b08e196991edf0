// A model built in memory, for the tests and benchmarks of props that read a model's
// sub-objects or reference points without loading one.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/render/model.h"

// A model built in memory: named sub-objects (all shown) and reference points fixed to the
// model, enough for the sub-object switches, local matrices and reference-point positions the
// props use.
struct HandModel {
    std::vector<std::string> names, refNames;
    std::vector<ModelSubObject> subObjects;
    std::vector<ModelRefPoint> refPoints;
    std::vector<u8> flags;
    std::vector<Matrix*> localMatrices; // none set: each sub-object drawn at the model's place
    ModelData data{};
    ModelTemplate modelTemplate{};
    Model model{};

    HandModel(std::vector<std::string> subs, std::vector<std::string> refs = {},
              std::vector<OrnVector3> refOrigins = {})
        : names(std::move(subs)), refNames(std::move(refs)) {
        subObjects.resize(names.size());
        for (size_t i = 0; i < names.size(); i++)
            subObjects[i].name = names[i].c_str();
        refPoints.resize(refNames.size());
        for (size_t i = 0; i < refNames.size(); i++) {
            refPoints[i].name = refNames[i].c_str();
            refPoints[i].origin = i < refOrigins.size() ? refOrigins[i] : OrnVector3(0, 0, 0);
        }
        flags.assign(names.size(), 0);
        data.subObjectCount = int(names.size());
        data.refPointCount = int(refNames.size());
        data.subObjects = subObjects.data();
        data.refPoints = refPoints.data();
        modelTemplate.data = &data;
        model.modelTemplate = &modelTemplate;
        model.subObjectFlags = flags.data();
        localMatrices.assign(names.size(), nullptr);
        model.subObjectMatrices = localMatrices.data();
        model.placement.SetIdentity();
        model.colour = OrnVector4(1, 1, 1, 1);
    }
    bool Shown(const char* name) const {
        return model.IsSubObjectEnabled(model.GetSubObjectIndex(name));
    }
};
