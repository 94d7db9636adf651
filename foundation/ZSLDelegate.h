// A delegate: an object whose operations are interpreted functions, looked up
// by selector symbol when an operation its class lacks is sent to it by name.
#pragma once

#include "foundation/ZSObject.h"

class ZSDictionary;

class ZSLDelegate : public ZSObject {
    ZS_CLASS(ZSLDelegate, ZSObject)
public:
    ZSRef<ZSDictionary> methods; // selector symbol -> function
    ZSRef<ZSObject> imp;         // the function of the operation being forwarded

    static ZSLDelegate* delegate();
    // A new delegate, after sending setDelegate: with it to the object.
    static ZSLDelegate* delegateForObject(ZSObject* object);
    ZSLDelegate* init();

    ZSObject* addMethod(ZSObject* selector, ZSObject* function);
    ZSDictionary* getMethods() const { return methods; }
    // An operation sent by name that the class does not implement.
    ZSObject* forward(const char* selector, ZSObject* const* args, int count);
    bool respondsTo(const char* selector);
    // Evaluate (imp), (imp a) and (imp a b).
    ZSObject* delegateForward();
    ZSObject* delegateForward(ZSObject* a);
    ZSObject* delegateForward(ZSObject* a, ZSObject* b);

    void gcReference() override;
};
