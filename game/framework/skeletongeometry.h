// Geometry for a prop whose model turns its own nodes: the model is made with its own copy of
// the type's skeleton, so that the prop's custom node matrices move it alone. A type without
// an animation, or one run by an animation script, gets the plain geometry.
#pragma once

class NyxProp;

void SkeletonGeometry_Create(NyxProp* prop);
