with Beta;
package Xray is
end Xray;
