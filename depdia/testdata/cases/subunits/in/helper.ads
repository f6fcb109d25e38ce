with Util;
package Helper is
end Helper;
