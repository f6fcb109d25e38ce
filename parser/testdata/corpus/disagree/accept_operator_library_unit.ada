-- An operator symbol as the designator of a library unit: a legality rule, not syntax.
with Combine;
function "-" is new Combine ("+" => Standard."-");
