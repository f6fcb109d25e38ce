with Alpha;
package Gamma is
end Gamma;
