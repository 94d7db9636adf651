// The names generated C uses for units, class sides, extensions, selectors,
// argument types, super references and string constants. The compiler's C
// files and the resolver's definition files must agree on every one.
#include "foundation/ZSString.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/VNKUnit.h"
#include "unitinfo/utilities.h"

// --- Metas --------------------------------------------------------------------

ZSString* VNKMeta::qualifiedExternalName() {
    return vnk_format("%c_%@", classp() ? 'c' : 'i', outputName());
}

ZSString* VNKMeta::outputTypeName() { return qualifiedExternalName(); }

ZSString* VNKMeta::definitionName() { return vnk_format("%s%@", "_md_", qualifiedExternalName()); }

ZSString* VNKMeta::referenceName() { return vnk_format("%s%@", "_mr_", qualifiedExternalName()); }

ZSString* VNKMeta::extensionsDescriptionName() {
    return vnk_format("%s%@", "_med_", qualifiedExternalName());
}

// An instance meta's meta is its class side.
ZSString* VNKMeta::metaDefinitionName() { return itsClass()->definitionName(); }
ZSString* VNKMeta::metaReferenceName() { return itsClass()->referenceName(); }
ZSString* VNKMeta::metaTypeName() { return outputTypeName(); }

ZSString* VNKClass::metaDefinitionName() { return vnk_format("%sm_%@", "_md_", outputName()); }
ZSString* VNKClass::metaReferenceName() { return vnk_format("%sm_%@", "_mr_", outputName()); }
ZSString* VNKClass::metaTypeName() { return vnk_format("m_%@", outputName()); }

ZSString* VNKMeta::outputSuperReference(VNKMeta* super) {
    if (single_unit)
        return vnk_format("%s%@_%@_%@", "_sr_", single_unit->outputName(), qualifiedExternalName(),
                          super->qualifiedExternalName());
    return vnk_format("%s%@_%@", "_sr_", qualifiedExternalName(), super->qualifiedExternalName());
}

// --- Extensions ---------------------------------------------------------------

ZSString* VNKExtension::outputExtensionFieldName() { return outputName(); }

ZSString* VNKExtension::outputExtensionDescriptionName() {
    return vnk_format("%s%@", "_ed_", outputName());
}

ZSString* VNKExtension::outputExtensionIdentityName() {
    return vnk_format("%s%@", "_ei_", outputName());
}

ZSString* VNKExtension::outputExtensionStructName() {
    return vnk_format("%s%@", "_es_", outputName());
}

// --- Selectors, argument types, string constants, units -------------------------

ZSString* VNKSelector::outputDefinitionName() {
    if (single_unit) return vnk_format("%s%@_%@", "_sd_", single_unit->outputName(), outputName());
    return vnk_format("%s%@", "_sd_", outputName());
}

// The letters of a tuple hold parentheses, which cannot stand in a C name.
ZSString* VNKSelArgTypes::outputDefinitionName() {
    ZSString* letters = vnk_c_identifier(args());
    if (single_unit) return vnk_format("%s%@_%@", "_atd_", single_unit->outputName(), letters);
    return vnk_format("%s%@", "_atd_", letters);
}

ZSString* VNKStringCST::outputDefinitionName() {
    return vnk_format("%s%@", "_dst_", vnk_c_identifier(outputName()));
}

ZSString* VNKStringCST::outputReferenceName() {
    return vnk_format("%s%@", "_cst_", vnk_c_identifier(outputName()));
}

ZSString* VNKUnit::outputDefinitionName() { return vnk_format("%s%@", "_ud_", outputName()); }
