// The grass module sits above the model and material code, which call into it through this
// table. The grass module fills it when it starts; an empty entry does nothing (no grass type
// has a name, no model registers).
#pragma once

class Model;

struct OrnGrassHooks {
    int (*typeId)(const char* name);   // -1 when no type has the name
    void (*addModel)(Model* model);    // a model with a grass material was created
    void (*destroyData)(Model* model); // its template is going: free the grass data
    void (*draw)(Model* model);        // at the end of a model with grass data
};

extern OrnGrassHooks gOrnGrassHooks;
